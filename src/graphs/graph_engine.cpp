/*
 * Takes a finished table of records from its value ranges to the picture. runGraphEngine creates
 * one GraphEngine and passes it along: analyseRecords fills in the extremes of time and values,
 * askAxisRanges derives default axes from them and lets the user replace them, and drawGraph reads
 * the result. The order matters, as each step uses what the one before has stored. An empty table
 * or Esc at the last prompt ends the run without a picture.
 */
#include "graphs/graph_engine.h"

#include "platform/code_page_866.h"
#include "platform/keyboard.h"
#include "platform/printable_name.h"
#include "shell/kestrel.h"

namespace {

using dos::keys::kEnter, dos::keys::kEsc;
// Must stay in ascending order: askAxisRanges takes the first step that reaches far enough.
constexpr double rangeSteps[10] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

void writeTenValues(dos::Console& con, const CurveValues& v) {
  for (int r = 1; r <= curveCount; ++r) con.writeReal(v[r], 9, 4);
  con.endLine();
}

// Reads one real per curve into v[1] onwards, then passes the rest of the line.
void readCurveValues(Kestrel& k, CurveValues& v, int curves) {
  for (int r = 1; r <= curves; ++r) v[r] = k.script.readScriptReal();
  k.script.skipScriptLine();
}

}  // namespace

bool analyseRecords(Kestrel& k, GraphEngine& e) {
  dos::Console& con = k.console();
  con.clearWindow();
  e.graphStatus = 0;
  con.moveCursor(10, 2);
  con.write("          Идет анализ данных!"_dos);
  con.endLine();
  con.endLine();
  con.write(" Прочитано записей "_dos);
  con.endLine();
  // Column 20 is just behind the label, so the final count later overwrites this zero.
  con.moveCursor(20, 4);
  con.writeInteger(0);
  // Has to come before ranges(), which starts from record 0.
  if (e.table.empty()) {
    con.write("Таблица пуста!"_dos);
    con.endLine();
    e.graphStatus = kNoRecords;
    return false;
  }
  // The ranges the table keeps of its segments (found where their chunks were read), merged
  // in order: what a walk over every record with strict comparisons finds.
  const RecordRanges ranges = e.table.ranges();
  e.timeMin = ranges.least.time;
  e.timeMax = ranges.greatest.time;
  for (int r = 1; r <= e.curves; ++r) {
    e.valueMin[r] = ranges.least.values[r];
    e.valueMax[r] = ranges.greatest.values[r];
  }
  con.moveCursor(20, 4);
  con.writeInteger(static_cast<long long>(e.table.size()));
  k.machine.progress();
  con.moveCursor(10, 2);
  con.write("Анализ закончен  "_dos);
  con.write(screenName(k.state.display.sf));
  // The blanks wipe what is left of the progress message on this line.
  con.write("            ");
  con.endLine();
  con.moveCursor(1, 6);
  con.write("Абсцисса меняется от "_dos);
  con.writeReal(e.timeMin, 12, 9);
  con.write(" до "_dos);
  con.writeReal(e.timeMax, 12, 9);
  con.endLine();
  return true;
}

void askAxisRanges(Kestrel& k, GraphEngine& e) {
  dos::Console& con = k.console();
  // The default axis starts at 0, not at timeMin, whatever the first time in the table is.
  e.abscissaMin = 0;
  e.abscissaMax = e.timeMax;
  con.write("Максимальные значения ординат"_dos);
  con.endLine();
  writeTenValues(con, e.valueMax);
  con.write("Минимальные значения ординат"_dos);
  con.endLine();
  writeTenValues(con, e.valueMin);

  con.write("Задайте минимальное и максимальное значения абсцисс графика"_dos);
  con.endLine();
  con.write("<ENTER> - "_dos);
  con.writeReal(e.abscissaMin, 10, 4);
  con.writeReal(e.abscissaMax, 10, 4);
  con.endLine();
  if (k.script.readScriptKey() != kEnter) {
    e.abscissaMin = k.script.readScriptReal();
    e.abscissaMax = k.script.readScriptReal();
    k.script.skipScriptLine();
  }

  // The defaults start at 0 and move outwards until they take in the extreme value. A least value
  // of -37 passes -1, -2, -5, -10 and -20 and stops at -50; a greatest value of 130 gives 200.
  // Values on one side of zero keep 0 as the other bound, and beyond 1000 the bound stays at 1000,
  // so such points fall outside the plot. A curve that is zero throughout gets 0 for both bounds.
  for (int r = 1; r <= curveCount; ++r) {
    e.ordinateMin[r] = 0;
    for (int s = 0; s < 10 && e.ordinateMin[r] > e.valueMin[r]; ++s)
      e.ordinateMin[r] = -rangeSteps[s];
    e.ordinateMax[r] = 0;
    for (int s = 0; s < 10 && e.ordinateMax[r] < e.valueMax[r]; ++s)
      e.ordinateMax[r] = rangeSteps[s];
  }

  con.write("Задайте миним. и максим. значения ординат"_dos);
  con.endLine();
  con.write("Сначала "_dos);
  con.writeInteger(e.curves);
  con.write(" минимальных значений"_dos);
  con.endLine();
  con.write("по умолчанию (<ENTER>) "_dos);
  con.endLine();
  writeTenValues(con, e.ordinateMin);
  // Enter keeps the defaults; after any other key one value per curve is read, and entries past
  // e.curves keep theirs.
  if (k.script.readScriptKey() != kEnter) readCurveValues(k, e.ordinateMin, e.curves);

  con.write("Теперь "_dos);
  con.writeInteger(e.curves);
  con.write(" максимальных значений"_dos);
  con.endLine();
  con.write("по умоланию (<ENTER>)"_dos);
  con.endLine();
  writeTenValues(con, e.ordinateMax);
  if (k.script.readScriptKey() != kEnter) readCurveValues(k, e.ordinateMax, e.curves);
}

void runGraphEngine(Kestrel& k, const RecordTable& table, int curves) {
  // Holds the table by reference, so the table must stay in place until the run ends.
  GraphEngine e{.table = table, .curves = curves};
  if (!analyseRecords(k, e)) return;
  askAxisRanges(k, e);
  dos::Console& con = k.console();
  con.write("<PrtScr> - копия экpана"_dos);
  con.endLine();
  con.write("<Esc> - отказ от дальнейшей обpаботки"_dos);
  con.endLine();
  con.write("<ENTER> - постpоение гpафика"_dos);
  con.endLine();
  // Keys other than Enter and Esc are passed over.
  for (;;) {
    const std::uint8_t key = k.script.readScriptKey();
    if (key == kEsc) return;
    if (key == kEnter) break;
  }
  drawGraph(k, e);
}
