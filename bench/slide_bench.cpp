// Drawing a full-screen slide: 640 x 480 pixels read as 19,200 words from a file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/machine.h"
#include "viewer/slide_files.h"

namespace {

// The slide is written to a temporary folder and drawn repeatedly on one machine whose graphics
// mode is started before timing begins. The drawing names only P11, so the machine's current
// directory must be that folder, which is removed after the last iteration.
std::filesystem::path writeFullScreenSlide() {
  const auto folder =
      std::filesystem::temp_directory_path() / ("slide_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string bytes;
  auto put = [&](unsigned w) {
    // Low byte first: 639 is 0x027F and goes out as 7F 02.
    bytes += static_cast<char>(w & 0xFF);
    bytes += static_cast<char>(w >> 8);
  };
  put(639);
  put(479);
  // A row is 40 words, not a multiple of three, so the pattern shifts between rows: row 0 starts
  // with 0x0F0F, row 1 (i = 40) with 0xAAAA.
  for (int i = 0; i < 480 * 40; ++i) put(i % 3 ? 0xAAAA : 0x0F0F);
  std::ofstream(folder / "P11", std::ios::binary) << bytes;
  return folder;
}

void BM_DrawFullScreenSlide(benchmark::State& state) {
  const auto folder = writeFullScreenSlide();
  dos::NoKeysHost host;
  dos::MachineOptions options;
  options.virtualClock = true;
  options.currentDirectory = folder.string();
  dos::Machine machine(options, host);
  std::int16_t driver = 0, mode = 0;
  machine.graphics.InitGraph(driver, mode, "");
  SlideGeometry geometry;
  for (auto _ : state) {
    drawSlide(machine, "P11", 0, 0, 12, 15, geometry);
    benchmark::DoNotOptimize(machine.graphics.GetPixel(639, 479));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DrawFullScreenSlide)->Unit(benchmark::kMicrosecond);

}  // namespace
