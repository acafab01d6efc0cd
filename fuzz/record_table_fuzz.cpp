// The graph driver's reading of any result file: the header with the boundary line, the
// record walk with the table build (twice, so the second build carries curves over from the
// first), and then the whole graph engine on the table: the scan for ranges, the three range
// dialogs and the drawing with its interpolation. The first byte chooses whether the engine
// runs; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "graphs/build_record_table.h"
#include "graphs/graph_engine.h"
#include "graphs/result_file.h"
#include "platform/text_file.h"

namespace {

std::string repeat(const std::string& part, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += part;
  return s;
}

// Ten curves on the first ten columns, as a user who marked every row would have them.
void selectTenCurves(ProgramState& state) {
  for (int r = 1; r <= curveCount; ++r) {
    state.graphs.selection.curveMark[static_cast<std::size_t>(r)] =
        static_cast<std::uint8_t>('a' + r - 1);
    state.graphs.selection.curveColumn[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(r);
    state.graphs.selection.columnCurve[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(r);
  }
}

// Opens the bytes, reads the header and builds the table; false when the file cannot be read.
bool build(fuzz::FuzzKestrel& run, const std::string& bytes) {
  dos::TextFile file;
  file.openMemory(bytes);
  ResultHeader header;
  return readAndShowResultHeader(run.kestrel, file, "FUZZ.RES", true, header) &&
         buildRecordTable(run.kestrel, file, "FUZZ.RES");
}

std::size_t recordStarts(const std::string& bytes) {
  std::size_t n = 0;
  for (std::size_t i = bytes.find("T="); i != std::string::npos; i = bytes.find("T=", i + 1)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Enough keys for the reports of a failed read, the dialogs, the go-ahead and the caption.
  fuzz::FuzzKestrel run(repeat("0 #13\r\n", 24) + "caption\r\n" + repeat("0 #13\r\n", 4));
  selectTenCurves(run.state);
  fuzz::runAllowingStop([&] {
    if (!build(run, bytes)) return;
    const RecordTable& table = run.state.graphs.recordTable;
    fuzz::require(table.size() <= recordStarts(bytes), "a record for each record start at most");
    if (!build(run, bytes)) return;
    if (data[0] & 1) runGraphEngine(run.kestrel, run.state.graphs.recordTable, curveCount);
  });
  return 0;
}
