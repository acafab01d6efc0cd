// Reading speed of text files: the graph and field readers parse result files of hundreds of
// megabytes through TextFile.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_path.h"
#include "platform/text_file.h"

namespace {

namespace fs = std::filesystem;

// A folder holding "body.dat": summary-like lines of about 32 MB.
struct BodyFile {
  // The stream closes when the constructor ends, so the lines are on disk before a benchmark opens
  // the file.
  BodyFile() {
    folder = fs::temp_directory_path() / ("text_file_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream out(folder / "body.dat", std::ios::binary);
    char line[128];
    for (int i = 0; bytes < (32u << 20); ++i) {
      // Each line comes to 77 characters with CR LF, well within the buffer. n leaves out the
      // terminating NUL, so that byte never reaches the file.
      const int n = std::snprintf(line, sizeof line,
                                  "3 TEMPERATURE        %12.5E %3d %3d %12.5E %3d %3d %12.5E\r\n",
                                  i * 1.25e-3, i % 31, i % 29, -i * 2.5e-4, i % 7, i % 5, i * 1e-6);
      out.write(line, n);
      bytes += static_cast<std::size_t>(n);
    }
  }
  ~BodyFile() { fs::remove_all(folder); }
  fs::path folder;
  std::size_t bytes = 0;
};

const BodyFile& body() {
  // Built at the first call, which both benchmarks make before their timed loop, so writing the
  // file is not measured.
  static const BodyFile file;
  return file;
}

void BM_SummaryLines(benchmark::State& state) {
  const dos::FileSystem files(body().folder.string());
  double sum = 0;
  for (auto _ : state) {
    dos::TextFile file;
    // The file on disk is body.dat, so finding it under another case is part of the measured time.
    if (file.open(files, "BODY.DAT") != dos::kOk) state.SkipWithError("open failed");
    while (!file.eof()) {
      file.readChar();
      file.readChar();
      // Code, blank and 18 label characters make 20 of the 21 before the first real's field.
      file.readString(18);
      sum += file.readReal();
      sum += file.readInteger() + file.readInteger();
      sum += file.readReal();
      sum += file.readInteger() + file.readInteger();
      sum += file.readReal();
      file.skipLine();
    }
  }
  // Using the sum keeps the compiler from dropping the reads as dead work.
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().bytes));
}
BENCHMARK(BM_SummaryLines)->Unit(benchmark::kMillisecond);

void BM_CharactersAndLines(benchmark::State& state) {
  const dos::FileSystem files(body().folder.string());
  std::size_t total = 0;
  for (auto _ : state) {
    dos::TextFile file;
    if (file.open(files, "body.dat") != dos::kOk) state.SkipWithError("open failed");
    while (!file.eof()) {
      // 79 is more than the 75 characters before CR LF, so the request covers a whole line.
      total += file.readString(79).size();
      file.skipLine();
    }
  }
  benchmark::DoNotOptimize(total);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().bytes));
}
BENCHMARK(BM_CharactersAndLines)->Unit(benchmark::kMillisecond);

}  // namespace
