#include "graphs/build_record_table.h"

#include "graphs/body_scanner.h"
#include "graphs/result_file.h"
#include "platform/code_page_866.h"
#include "platform/text_file.h"
#include "shell/kestrel.h"

namespace {

// The first of the three columns that a quantity code feeds (its "+" column), 0 for none.
int firstColumnOf(std::uint8_t code) {
  switch (code) {
    case '1':
    case '7':
      return 1;
    case '3':
      return 4;
    case '4':
      return 7;
    case '2':
    case '5':
      return 10;
    case '6':
      return 13;
    default:
      return 0;
  }
}

void writeProgress(dos::Console& con, std::size_t count) {
  con.moveCursor(1, 8);
  con.write(" Создано "_dos);
  con.writeInteger(static_cast<long long>(count));
  con.write(" записей"_dos);
  con.endLine();
}

}  // namespace

bool buildRecordTable(Kestrel& k, dos::TextFile& file, const std::string& path,
                      RecordTable&& fresh) {
  dos::Console& con = k.console();
  CurveSelection& sel = k.state.graphs.selection;
  const RecordTable& old = k.state.graphs.recordTable;
  RecordTable table = std::move(fresh);
  table.clear();

  BodyScanner in(file);
  const auto fail = [&](std::uint64_t line, std::string_view what) {
    reportReadFailure(k, path, line, std::string(what));
    return false;
  };
  const auto badNumber = [&] { return fail(in.lineNumber(), "число не читается"_dos); };
  const auto noMemory = [&] { return fail(in.lineNumber(), "не хватает памяти для таблицы"_dos); };

  bool carried[curveCount + 1] = {};
  for (int q = 1; q <= curveCount; ++q) carried[q] = sel.selectionCells[q][0] == carriedOverCell;

  std::size_t count = 0;
  while (!in.eof()) {
    const std::uint8_t c1 = in.readChar();
    const std::uint8_t c2 = in.readChar();
    if (classifyBodyLine(c1, c2) == BodyLineKind::RecordStart) {
      const std::uint64_t startLine = in.lineNumber();
      if (in.atEndOfTokens()) return fail(startLine, "файл кончается внутри строки T="_dos);
      const double time = in.readReal();
      if (in.takeError() != 0) return badNumber();
      TableRecord* record = table.append(time);
      if (!record) return noMemory();
      in.skipLine();
      in.skipLine();  // the line after a record start is not read
      std::uint8_t ch = in.readChar();
      while (ch >= '1' && ch <= '7') {
        // Maximum, two integers, minimum, two integers, third value.
        double values[3] = {};
        if (!in.quickSummaryLine(values)) {
          for (int i = 0; i < 19; ++i) in.readChar();  // the rest of the 20-character label
          const std::uint64_t line = in.lineNumber();
          for (int t = 0; t < 7; ++t) {
            if (in.atEndOfTokens()) return fail(line, "файл кончается внутри строки итогов"_dos);
            if (t % 3 == 0) {
              values[t / 3] = in.readReal();
            } else {
              in.readInteger();
            }
          }
          if (in.takeError() != 0) return badNumber();
          in.skipLine();
        }
        const int c = firstColumnOf(ch);
        for (int v = 0; v < 3; ++v) record->values[sel.columnCurve[c + v]] = values[v];
        ch = in.readChar();
      }
      // The record ends with the line that ch began; it is skipped below, unseen.
      if (count < old.size()) {
        const TableRecord& previous = old[count];
        for (int q = 1; q <= curveCount; ++q)
          if (carried[q]) record->values[q] = previous.values[q];
      }
      ++count;
      writeProgress(con, count);
    }
    in.skipLine();
  }
  if (file.ioResult() != 0) return fail(in.lineNumber(), "файл не читается"_dos);
  if (!table.finish()) return noMemory();

  k.state.graphs.recordTable = std::move(table);  // the old records go now
  for (int q = 1; q <= curveCount; ++q)
    if (sel.curveMark[q] != ' ') sel.selectionCells[q][0] = carriedOverCell;
  return true;
}
