// The field driver's scan of a result file with 10,000 field blocks of 31 x 31 (each after
// its record start and summary lines): every block loaded, echoed and paged past, then the
// picture of the empty slots. Bytes per second of the file, and the time per block.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fields/plot_fields.h"
#include "platform/machine.h"
#include "shell/kestrel.h"

namespace {

namespace fs = std::filesystem;

// A synthetic result file is written once, outside the timed loop, and its folder lives as long as
// the FieldFile object. Each iteration then scans it on a fresh machine, replaying one key script
// whose length follows the block count. Keys left over at the end therefore show that the scan
// stopped early. Building the machine and opening the script are part of the measured time.
constexpr int kBlocks = 10000;

struct FieldFile {
  // The process id keeps benchmarks running at the same time out of each other's folders.
  fs::path folder = fs::temp_directory_path() / ("field_scan_bench_" + std::to_string(::getpid()));
  std::uintmax_t bytes = 0;
  FieldFile() {
    fs::create_directories(folder);
    std::ofstream out(folder / "FIELDS.RES", std::ios::binary);
    out << "FIELD BENCH         1\r\n  31  31\r\n 1000.0 0.0 0.71 1.0\r\n 1.0 0.5 0.00125\r\n"
           " 0.0001 0.001 1.5\r\n 0.0 0.0\r\n- no boundary values\r\n";
    std::string block;
    char number[16];
    for (int b = 0; b < kBlocks; ++b) {
      block = "T= " + std::to_string(0.01 * b) + "   step\r\n passed over\r\n passed over\r\n";
      block += "1 stream function    0.5 1 2 -0.5 3 4 0.1\r\n";
      block += "3 temperature        1.0 1 2  0.0 3 4 0.5\r\n";
      block += "M3 temperature\r\n";
      for (int r = 1; r <= 31; ++r) {
        for (int c = 1; c <= 31; ++c) {
          // The remainder stays within 0 to 1000, so each number takes five characters: r = 1, c =
          // 1, b = 0 gives 32, written as three spaces and 32.
          std::snprintf(number, sizeof number, " %4d", (r * 31 + c + b) % 1001);
          block += number;
        }
        block += "\r\n";
      }
      block += "after the block\r\n";
      out << block;
    }
    // Closing flushes the stream; without it the size read next could miss buffered bytes.
    out.close();
    bytes = fs::file_size(folder / "FIELDS.RES");
  }
  ~FieldFile() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

void BM_FieldScan10000Blocks(benchmark::State& state) {
  const FieldFile file;
  std::string script = "0 #13\r\n";
  for (int b = 0; b < kBlocks; ++b) script += "0 #13\r\n";
  script += "0 #13\r\n0 #27\r\n";
  for (auto _ : state) {
    dos::NoKeysHost host;
    dos::MachineOptions options;
    options.virtualClock = true;
    options.currentDirectory = file.folder.string();
    dos::Machine machine(options, host);
    KeyScript keys(machine);
    keys.openText(script);
    ProgramState programState;
    Kestrel k{machine, keys, programState};
    plotFields(k, "FIELDS.RES");
    if (!keys.exhausted()) state.SkipWithError("the scan did not page through every block");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
  state.counters["blocks"] = kBlocks;
  state.counters["file_MB"] = static_cast<double>(file.bytes) / 1e6;
}
BENCHMARK(BM_FieldScan10000Blocks)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
