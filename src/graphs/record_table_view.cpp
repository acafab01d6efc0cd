/*
 * Writes the header once, then alternates between filling the window with records and waiting for
 * a key, with one index into the table carried from page to page.
 */
#include "graphs/record_table_view.h"

#include <vector>

#include "graphs/quantity_columns.h"
#include "graphs/record_table.h"
#include "graphs/result_file.h"
#include "platform/code_page_866.h"
#include "platform/keyboard.h"
#include "platform/printable_name.h"
#include "shell/kestrel.h"

namespace {
using dos::keys::kEsc;
constexpr int kPromptRow = 25;
}  // namespace

void showRecordTable(Kestrel& k, const ResultHeader& header, const std::string& path,
                     const RecordTable& table) {
  dos::Console& con = k.console();
  const CurveSelection& sel = k.state.graphs.selection;
  con.clearWindow();
  con.write("Имя файла "_dos);
  con.write(screenName(path));
  con.write(header.title);
  con.write(" ");
  con.writeInteger(header.titleNumber);
  con.endLine();
  writeHeaderParameters(con, header);
  if (header.hasBoundaryValues) {
    writeBoundaryLines(con, header);
  } else {
    con.endLine();
    con.endLine();
  }

  // The chosen columns in screen order, each shown by the slot of its curve.
  std::vector<int> slots;
  // Curve 0 marks a column nobody owns, so slot 0 is never shown.
  for (int c = 1; c <= quantityColumnCount; ++c)
    if (sel.columnCurve[c] != 0) slots.push_back(sel.columnCurve[c]);

  std::size_t next = 0;
  // Fixed whichever header branch ran: the first page takes 16 records (rows 9 to 24), later ones
  // 24 (rows 1 to 24).
  int row = 9;
  for (;;) {
    while (row < kPromptRow && next < table.size()) {
      const TableRecord& r = table[next];
      con.writeReal(r.time, 11, 8);
      for (const int slot : slots) con.writeReal(r.values[slot], 10, 5);
      con.endLine();
      ++next;
      ++row;
    }
    con.write("<ENTER> - продолжение; <ESC> - выход в меню "_dos);
    if (k.script.readScriptKey() == kEsc) return;
    con.clearWindow();
    // Tested after the key, so the last page stays up until one is pressed, and exactly 16 records
    // bring no empty second page.
    if (next >= table.size()) return;
    row = 1;
  }
}
