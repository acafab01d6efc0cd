/*
 * Takes one result file from its header to a graph or a table view. The steps share the open file
 * and the selection in the program state: the header is read first, which leaves the stream at the
 * body, then the curves are chosen, and only then is the body read.
 */
#include "graphs/plot_graphs.h"

#include "graphs/build_record_table.h"
#include "graphs/curve_selection.h"
#include "graphs/graph_engine.h"
#include "graphs/record_table_view.h"
#include "graphs/result_file.h"
#include "platform/code_page_866.h"
#include "platform/keyboard.h"
#include "platform/text_file.h"
#include "shell/kestrel.h"

void plotGraphs(Kestrel& k, const std::string& path) {
  using dos::keys::kEnter;
  dos::TextFile file;
  if (!openResultFile(k, file, path)) return;
  ResultHeader header;
  if (!readAndShowResultHeader(k, file, path, true, header)) return;
  waitForHeaderConfirmation(k);

  // A table that cannot be built leaves the previous table and its selection together.
  const CurveSelection before = k.state.graphs.selection;
  // Changes the stored selection at once, hence the copy taken before it.
  selectCurves(k);
  dos::Console& con = k.console();
  con.write(" Формирование таблицы "_dos);
  con.endLine();
  const bool built = buildRecordTable(k, file, path);
  file.close();
  if (!built) {
    k.state.graphs.selection = before;
    return;
  }

  con.moveCursor(10, 10);
  con.write("<ENTER> - постpоить, <ESC> - веpнуться в меню,<0> - таблица"_dos);
  const std::uint8_t key = k.script.readScriptKey();
  // Any other key returns at once; the new table and selection stay for the next visit.
  if (key == kEnter) {
    runGraphEngine(k, k.state.graphs.recordTable, curveCount);
  } else if (key == '0') {
    showRecordTable(k, header, path, k.state.graphs.recordTable);
  }
}
