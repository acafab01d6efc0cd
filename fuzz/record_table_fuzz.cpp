// The graph driver's reading of any result file: the header with the boundary line, the
// record walk with the table build (twice, so the second build carries curves over from the
// first), and then the whole graph engine on the table: the scan for ranges, the three range
// dialogs and the drawing with its interpolation. The builds are done by one thread and by
// several reading the file in chunks of a few lines, which must give the same tables and
// screens. The first byte chooses whether the engine runs (bit 0) and the chunks (the rest);
// the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The two builds; true when both read the file.
bool buildTwice(fuzz::FuzzKestrel& run, const std::string& bytes) {
  bool built = false;
  fuzz::runAllowingStop([&] {
    if (!build(run, bytes)) return;
    const RecordTable& table = run.state.graphs.recordTable;
    fuzz::require(table.size() <= recordStarts(bytes), "a record for each record start at most");
    built = build(run, bytes);
  });
  return built;
}

// Bit for bit.
bool sameTables(const RecordTable& a, const RecordTable& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i].time, &b[i].time, sizeof a[i].time) != 0) return false;
    if (std::memcmp(a[i].values.data(), b[i].values.data(), sizeof a[i].values) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Enough keys for the reports of a failed read, the dialogs, the go-ahead and the caption.
  const std::string keys = repeat("0 #13\r\n", 24) + "caption\r\n" + repeat("0 #13\r\n", 4);
  fuzz::FuzzKestrel one(keys, 1), several(keys, 3);
  fuzz::readInSmallChunks(several.m.machine, static_cast<std::uint8_t>(data[0] >> 1));
  fuzz::ScreenLog oneSaw(one.m.machine), severalSaw(several.m.machine);
  selectTenCurves(one.state);
  selectTenCurves(several.state);
  const bool built = buildTwice(one, bytes);
  fuzz::require(buildTwice(several, bytes) == built, "one thread and several read alike");
  fuzz::require(sameTables(one.state.graphs.recordTable, several.state.graphs.recordTable),
                "one thread and several build the same table");
  fuzz::require(oneSaw.withScreenNow() == severalSaw.withScreenNow(),
                "one thread and several show the same screens");
  if (built && (data[0] & 1)) {
    fuzz::runAllowingStop(
        [&] { runGraphEngine(one.kestrel, one.state.graphs.recordTable, curveCount); });
  }
  return 0;
}
