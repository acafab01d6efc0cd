// The graph driver on a large result file: building the table of records (on every core and
// on one), a second visit, the field driver's scan of the same file, drawing a graph of it
// with the virtual clock, and the whole graph run as a process; against cat and wc -l of the
// same file in the same run (scripts/bench.sh prints the ratios of the medians).
//
// The file (1,000,000 records, about 650 MB, unless GRAPHS_BENCH_RECORDS says otherwise) is
// written once into a temporary folder and removed at the end; GRAPHS_BENCH_FILE names an
// existing result file to use instead (made with tools/make_result_file).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fields/plot_fields.h"
#include "graphs/build_record_table.h"
#include "graphs/graph_engine.h"
#include "graphs/result_file.h"
#include "make_result_file/result_file_generator.h"
#include "platform/line_ends.h"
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

// The peak of the process's resident anonymous memory (the heap and the table's own mappings;
// not the mapped file), sampled every millisecond while it lives: the growth that one run
// causes.
class MemoryPeak {
 public:
  MemoryPeak() : start_(now()), peak_(start_) {
    sampler_ = std::jthread([this](std::stop_token stop) {
      while (!stop.stop_requested()) {
        const long n = now();
        if (n > peak_) peak_ = n;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  // Bytes above the start.
  double growth() {
    sampler_.request_stop();
    sampler_.join();
    const long n = now();
    if (n > peak_) peak_ = n;
    return static_cast<double>(peak_ - start_);
  }
  // RssAnon of /proc/self/status, in bytes.
  static long now() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "RssAnon: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib * 1024;
  }

 private:
  long start_;
  std::atomic<long> peak_;
  std::jthread sampler_;
};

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

// The cat program on the same file.
void BM_CatProgram(benchmark::State& st) {
  const std::string command = "cat '" + bigFile().file.string() + "' > /dev/null";
  for (auto _ : st)
    if (std::system(command.c_str()) != 0) st.SkipWithError("cat failed");
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bigFile().bytes));
}
BENCHMARK(BM_CatProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

// The wc program itself on the same file.
void BM_WcProgram(benchmark::State& st) {
  const std::string command = "wc -l '" + bigFile().file.string() + "' > /dev/null";
  for (auto _ : st)
    if (std::system(command.c_str()) != 0) st.SkipWithError("wc failed");
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bigFile().bytes));
}
BENCHMARK(BM_WcProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPUs the process may run on.
unsigned usableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return ::sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set)) : 1;
}

// The limit of reading: the same file on every CPU the process may run on, each thread
// reading its share with pread into a buffer it reuses.
void BM_ReadLimit(benchmark::State& st) {
  const BigFile& f = bigFile();
  const unsigned threads = usableCpus();
  const std::uint64_t share = (f.bytes + threads - 1) / threads;
  for (auto _ : st) {
    const int fd = ::open(f.file.c_str(), O_RDONLY);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
      pool.emplace_back([&, t] {
        constexpr std::size_t kBuffer = 1 << 20;
        const std::unique_ptr<char[]> buffer(new char[kBuffer]);
        const std::uint64_t end = std::min<std::uint64_t>(f.bytes, (t + 1) * share);
        for (std::uint64_t at = t * share; at < end;) {
          const ssize_t n = ::pread(fd, buffer.get(), std::min<std::uint64_t>(kBuffer, end - at),
                                    static_cast<off_t>(at));
          if (n <= 0) break;
          at += static_cast<std::uint64_t>(n);
        }
      });
    }
    for (std::thread& t : pool) t.join();
    ::close(fd);
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * f.bytes));
  st.counters["threads"] = threads;
}
BENCHMARK(BM_ReadLimit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same through a mapping, as the reader reads: each thread touches its share's pages,
// gives them back as it goes (4 MiB at a time, as the reader's chunks) and the mapping goes at the
// end.
void BM_ReadLimitMapped(benchmark::State& st) {
  const BigFile& f = bigFile();
  const unsigned threads = usableCpus();
  constexpr std::uint64_t kStep = 4u << 20;
  const std::uint64_t share = (f.bytes / threads + kStep - 1) / kStep * kStep;
  for (auto _ : st) {
    const int fd = ::open(f.file.c_str(), O_RDONLY);
    auto* const map =
        static_cast<unsigned char*>(::mmap(nullptr, f.bytes, PROT_READ, MAP_PRIVATE, fd, 0));
    std::vector<std::thread> pool;
    std::atomic<unsigned> sum{0};
    for (unsigned t = 0; t < threads; ++t) {
      pool.emplace_back([&, t] {
        unsigned s = 0;
        const std::uint64_t end = std::min<std::uint64_t>(f.bytes, (t + 1) * share);
        for (std::uint64_t at = t * share; at < end; at += kStep) {
          const std::uint64_t stop = std::min(end, at + kStep);
          for (std::uint64_t p = at; p < stop; p += 4096) s += map[p];
          ::madvise(map + at, (stop - at) / 4096 * 4096, MADV_DONTNEED);
        }
        sum += s;
      });
    }
    for (std::thread& t : pool) t.join();
    ::munmap(map, f.bytes);
    ::close(fd);
    benchmark::DoNotOptimize(sum.load());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * f.bytes));
}
BENCHMARK(BM_ReadLimitMapped)->Unit(benchmark::kMillisecond)->UseRealTime();

// Which way to read a file in chunks on every CPU costs less when every byte is looked at
// (the line ends counted, as a walk would pass over them): pread into a buffer each thread
// reuses (arg 0), or the mapping with the pages given back chunk by chunk (arg 1). Pieces of
// 4 MiB, as the reader's chunks, taken in turn by the threads.
void BM_ReadEveryByte(benchmark::State& st) {
  const BigFile& f = bigFile();
  const unsigned threads = usableCpus();
  const bool mapped = st.range(0) == 1;
  constexpr std::uint64_t kPiece = 4u << 20;
  std::atomic<std::uint64_t> lineEnds{0};
  for (auto _ : st) {
    const int fd = ::open(f.file.c_str(), O_RDONLY);
    const auto* map = mapped ? static_cast<const std::uint8_t*>(
                                   ::mmap(nullptr, f.bytes, PROT_READ, MAP_PRIVATE, fd, 0))
                             : nullptr;
    std::atomic<std::uint64_t> nextPiece{0};
    lineEnds = 0;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
      pool.emplace_back([&] {
        std::unique_ptr<std::uint8_t[]> buffer(mapped ? nullptr : new std::uint8_t[kPiece]);
        std::uint64_t n = 0;
        for (std::uint64_t at; (at = nextPiece++ * kPiece) < f.bytes;) {
          const std::uint64_t size = std::min(kPiece, f.bytes - at);
          bool cr = false;
          if (mapped) {
            n += dos::countLineEnds(map + at, map + at + size, cr);
            ::madvise(const_cast<std::uint8_t*>(map) + at, size / 4096 * 4096, MADV_DONTNEED);
          } else if (::pread(fd, buffer.get(), size, static_cast<off_t>(at)) ==
                     static_cast<ssize_t>(size)) {
            n += dos::countLineEnds(buffer.get(), buffer.get() + size, cr);
          }
        }
        lineEnds += n;
      });
    }
    for (std::thread& t : pool) t.join();
    if (map) ::munmap(const_cast<std::uint8_t*>(map), f.bytes);
    ::close(fd);
  }
  benchmark::DoNotOptimize(lineEnds.load());
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * f.bytes));
}
BENCHMARK(BM_ReadEveryByte)
    ->ArgName("mapped")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BuildRecordTable(benchmark::State& st) {
  const BigFile& f = bigFile();
  std::size_t records = 0;
  double growth = 0, table = 0;
  for (auto _ : st) {
    MemoryPeak peak;
    std::optional<Session> s(std::in_place, static_cast<unsigned>(st.range(0)));
    if (!s->build()) st.SkipWithError("the table could not be built");
    records = s->state.graphs.recordTable.size();
    table = static_cast<double>(s->state.graphs.recordTable.bytes());
    growth = peak.growth();
    // The table's release is no part of its build (a program that ends leaves it).
    st.PauseTiming();
    s.reset();
    st.ResumeTiming();
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * f.bytes));
  st.counters["records"] = static_cast<double>(records);
  st.counters["table_bytes_per_record"] = records ? table / records : 0;
  st.counters["peak_growth_bytes_per_record"] = records ? growth / records : 0;
}
BENCHMARK(BM_BuildRecordTable)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A second visit with two curves carried over: the body is checked first, then the old
// table gives its blocks to the new one (a failure keeps it); the peak, in tables.
void BM_SecondVisit(benchmark::State& st) {
  double growth = 0, table = 0;
  for (auto _ : st) {
    st.PauseTiming();
    std::optional<Session> s(std::in_place);
    if (!s->build()) st.SkipWithError("the table could not be built");
    table = static_cast<double>(s->state.graphs.recordTable.bytes());
    // The user types on eight rows again; curves 9 and 10 are carried over.
    for (int r = 1; r <= 8; ++r) s->state.graphs.selection.selectionCells[r][0] = blankCell;
    st.ResumeTiming();
    MemoryPeak peak;
    if (!s->build()) st.SkipWithError("the table could not be built");
    growth = peak.growth();
    st.PauseTiming();
    s.reset();
    st.ResumeTiming();
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bigFile().bytes));
  st.counters["peak_with_both_in_tables"] = table > 0 ? 1 + growth / table : 0;
}
BENCHMARK(BM_SecondVisit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The field driver's scan of the same file (record starts and summary lines, no blocks),
// from the header to the picture of the empty slots.
void BM_FieldScanOfTheFile(benchmark::State& st) {
  const std::string name = bigFile().file.filename().string();
  for (auto _ : st) {
    Session s;
    s.script.openText("0 #13\r\n0 #13\r\n0 #27\r\n");
    plotFields(s.k, name);
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bigFile().bytes));
}
BENCHMARK(BM_FieldScanOfTheFile)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The whole graph run as a process: kestrel headless with the virtual clock on a key script
// that takes the file in the chooser, marks ten curves, builds the table, draws the graph
// with the default ranges and ends the program.
void BM_GraphRunProcess(benchmark::State& st) {
  const fs::path run = bigFile().folder / "graph_run";
  fs::create_directories(run);
  std::error_code ec;
  fs::remove(run / "BIG.DAT", ec);
  fs::create_symlink(bigFile().file, run / "BIG.DAT");
  const auto key = [](int code) { return "0 #" + std::to_string(code) + "\r\n"; };
  const auto extended = [&](int code) { return key(0) + key(code); };
  std::string script = key(13) + extended(77) + extended(77) + key(13);  // BIG.DAT
  script += extended(72) + key(13) + key(13);  // the graph entry, the header
  for (int r = 0; r < curveCount; ++r) script += key('a' + r) + extended(80) + extended(77);
  script += key(13) + key(13) + key(13) + key(13) + key(13) + key(13);       // table, ranges
  script += key(13) + key(13) + "0\r\n0\r\n0\r\n" + extended(80) + key(13);  // end
  std::FILE* out = std::fopen((run / "protokol.dem").c_str(), "wb");
  std::fwrite(script.data(), 1, script.size(), out);
  std::fclose(out);
  const std::string command = "cd '" + run.string() +
                              "' && '" KESTREL_PROGRAM
                              "' --display=headless --fast </dev/null >/dev/null 2>&1";
  for (auto _ : st)
    if (std::system(command.c_str()) != 0) st.SkipWithError("the graph run failed");
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bigFile().bytes));
  fs::remove_all(run, ec);
}
BENCHMARK(BM_GraphRunProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
