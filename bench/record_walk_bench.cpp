// The record walk alone on one core: a body of records as the solver writes them, in memory
// and walked again and again into the same buffers, so that neither page faults nor
// allocations are counted; against a pass that only finds the line ends of the same bytes.
// 50,000 records (33 MB) come from memory as a file's pages would; 1,000 stay in the core's
// cache, so that what other cores do to the memory's speed is not counted.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>

#include "graphs/record_walk.h"
#include "make_result_file/result_file_generator.h"
#include "platform/line_ends.h"

namespace {

const std::string& body(std::int64_t records) {
  static std::map<std::int64_t, std::string> bodies;
  std::string& s = bodies[records];
  for (std::int64_t i = static_cast<std::int64_t>(s.empty() ? 0 : records); i < records; ++i)
    result_file_generator::appendRecord(s, static_cast<std::uint64_t>(i),
                                        0.001 * static_cast<double>(i));
  return s;
}

// Ten curves on columns 1 to 10 (the first ten reals), or one on column 1.
CurveSelection selection(int curves) {
  CurveSelection sel;
  for (int r = 1; r <= curves; ++r) {
    sel.curveColumn[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(r);
    sel.columnCurve[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(r);
  }
  return sel;
}

void BM_RecordWalk(benchmark::State& st) {
  const std::int64_t records = st.range(1);
  const std::string& text = body(records);
  const auto* begin = reinterpret_cast<const std::uint8_t*>(text.data());
  const CurveSelection sel = selection(static_cast<int>(st.range(0)));
  WalkChunk out;
  for (auto _ : st) {
    out.begin(0, dos::ChunkWalk::Role::Alone);
    walkChunk(begin, begin + text.size(), true, false, WalkState{}, sel, out);
    if (out.records.size() != static_cast<std::size_t>(records) || out.failure != WalkFailure::None)
      st.SkipWithError("the walk did not read every record");
    benchmark::DoNotOptimize(out.records.data());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
  st.counters["ns_per_record"] =
      benchmark::Counter(static_cast<double>(st.iterations() * records),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecordWalk)->ArgNames({"curves", "records"})->ArgsProduct({{10, 1, 0}, {50000, 1000}});

// The floor a walk that looks at every line cannot go below.
void BM_LineEndsOfRecords(benchmark::State& st) {
  const std::string& text = body(st.range(0));
  const auto* begin = reinterpret_cast<const std::uint8_t*>(text.data());
  for (auto _ : st) {
    bool afterCr = false;
    benchmark::DoNotOptimize(dos::countLineEnds(begin, begin + text.size(), afterCr));
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}
BENCHMARK(BM_LineEndsOfRecords)->ArgName("records")->Arg(50000)->Arg(1000);

}  // namespace
