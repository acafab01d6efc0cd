// The graph driver on a large result file: building the table of records, and drawing a
// graph of it with the virtual clock, against a plain line count of the same file.
//
// The file (1,000,000 records, about 650 MB, unless GRAPHS_BENCH_RECORDS says otherwise) is
// written once into a temporary folder and removed at the end; GRAPHS_BENCH_FILE names an
// existing result file to use instead (made with tools/make_result_file).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../tools/make_result_file/result_file_generator.h"
#include "graphs/build_record_table.h"
#include "graphs/graph_engine.h"
#include "graphs/result_file.h"
#include "platform/machine.h"
#include "platform/text_file.h"
#include "shell/kestrel.h"

namespace {

namespace fs = std::filesystem;

struct BigFile {
  fs::path folder;
  fs::path file;
  std::uint64_t records = 1000000;
  std::uint64_t bytes = 0;

  bool ownFolder = false;

  BigFile() {
    if (const char* given = std::getenv("GRAPHS_BENCH_FILE")) {
      file = fs::absolute(given);
      folder = file.parent_path();
    } else {
      if (const char* n = std::getenv("GRAPHS_BENCH_RECORDS"))
        records = std::strtoull(n, nullptr, 10);
      folder = fs::temp_directory_path() / ("graphs_bench_" + std::to_string(::getpid()));
      fs::create_directories(folder);
      ownFolder = true;
      file = folder / "BIG.DAT";
      if (!result_file_generator::writeResultFile(file.string(), records)) std::abort();
    }
    bytes = fs::file_size(file);
  }
  ~BigFile() {
    std::error_code ec;
    if (ownFolder) fs::remove_all(folder, ec);
  }
};

BigFile& bigFile() {
  static BigFile f;
  return f;
}

// A headless machine on the file's folder with the virtual clock, and a state whose ten
// curves own columns 1 to 10.
struct Session {
  dos::NoKeysHost host;
  dos::Machine machine;
  KeyScript script{machine};
  ProgramState state;
  Kestrel k{machine, script, state};

  explicit Session(unsigned threads = 0) : machine(options(threads), host) {
    for (int r = 1; r <= curveCount; ++r) {
      state.graphs.selection.curveMark[r] = static_cast<std::uint8_t>('a' + r - 1);
      state.graphs.selection.curveColumn[r] = static_cast<std::int16_t>(r);
      state.graphs.selection.columnCurve[r] = static_cast<std::int16_t>(r);
    }
  }
  static dos::MachineOptions options(unsigned threads) {
    dos::MachineOptions o;
    o.threads = threads;
    o.virtualClock = true;
    o.currentDirectory = bigFile().folder.string();
    return o;
  }
  bool build() {
    dos::TextFile file;
    const std::string name = bigFile().file.filename().string();
    if (file.open(machine.files, name) != 0) return false;
    ResultHeader header;
    return readAndShowResultHeader(k, file, name, true, header) && buildRecordTable(k, file, name);
  }
};

long maxRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// What wc -l does: large blocks, count the line feeds.
void BM_CountLines(benchmark::State& st) {
  const BigFile& f = bigFile();
  std::unique_ptr<char[]> buffer(new char[1 << 20]);
  for (auto _ : st) {
    std::FILE* in = std::fopen(f.file.c_str(), "rb");
    std::uint64_t lines = 0;
    for (std::size_t n; (n = std::fread(buffer.get(), 1, 1 << 20, in)) > 0;)
      for (const char* p = buffer.get();
           (p = static_cast<const char*>(std::memchr(p, '\n', buffer.get() + n - p))); ++p)
        ++lines;
    std::fclose(in);
    benchmark::DoNotOptimize(lines);
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * f.bytes));
}
BENCHMARK(BM_CountLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// The wc program itself on the same file.
void BM_WcProgram(benchmark::State& st) {
  const std::string command = "wc -l '" + bigFile().file.string() + "' > /dev/null";
  for (auto _ : st)
    if (std::system(command.c_str()) != 0) st.SkipWithError("wc failed");
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bigFile().bytes));
}
BENCHMARK(BM_WcProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildRecordTable(benchmark::State& st) {
  const BigFile& f = bigFile();
  const long rssBefore = maxRssKb();
  std::size_t records = 0, blocks = 0;
  for (auto _ : st) {
    Session s(static_cast<unsigned>(st.range(0)));
    if (!s.build()) st.SkipWithError("the table could not be built");
    records = s.state.graphs.recordTable.size();
    blocks = (records + RecordTable::kBlockRecords - 1) / RecordTable::kBlockRecords;
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * f.bytes));
  st.counters["records"] = static_cast<double>(records);
  st.counters["table_bytes_per_record"] =
      records ? static_cast<double>(blocks * RecordTable::kBlockRecords * sizeof(TableRecord)) /
                    static_cast<double>(records)
              : 0;
  st.counters["peak_rss_growth_bytes_per_record"] =
      records ? static_cast<double>(maxRssKb() - rssBefore) * 1024 / static_cast<double>(records)
              : 0;
}
BENCHMARK(BM_BuildRecordTable)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The drawing of ten curves over the whole table, from graphics start to the statistics
// line, with the virtual clock (every tone takes no real time).
void BM_DrawGraph(benchmark::State& st) {
  Session s;
  if (!s.build()) {
    st.SkipWithError("the table could not be built");
    return;
  }
  const RecordTable& table = s.state.graphs.recordTable;
  for (auto _ : st) {
    s.script.openText("0 #13\r\n0 #13\r\n\r\n");
    GraphEngine e{.table = table, .curves = curveCount};
    e.abscissaMin = 0;
    e.abscissaMax = table[table.size() - 1].time;
    for (int r = 1; r <= curveCount; ++r) {
      e.ordinateMin[r] = -10;
      e.ordinateMax[r] = 10;
    }
    drawGraph(s.k, e);
    benchmark::DoNotOptimize(e.segmentCounts);
  }
}
BENCHMARK(BM_DrawGraph)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
