#include "graphs/plot_graphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "graphs/graph_engine.h"
#include "platform/code_page_866.h"
#include "platform/run_time_stop.h"
#include "result_fixtures.h"
#include "shell/file_chooser.h"
#include "shell/run_kestrel.h"
#include "support/kestrel_run.h"
#include "support/key_lines.h"
#include "support/pictures.h"
#include "support/test_machine.h"

namespace {

using namespace graphs_fixtures;
using testing_support::screenRow;
using testing_support::screenText;

using testing_support::trimmed;

// Columns of a screen row given as UTF-8, by screen column.
std::string columns(const std::string& row, int column, int length) {
  std::string cp = dos::fromUtf8(row);
  cp.resize(80, ' ');
  return dos::toUtf8Glyphs(
      cp.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length)));
}

// Key script lines, each after a pause of 10.
std::string key(char c) {
  return key_lines::key(c, 10);
}
std::string code(int c) {
  return key_lines::code(c, 10);
}
const std::string enter = code(13), esc = code(27);
std::string up() {
  return code(0) + code(72);
}
std::string down() {
  return code(0) + code(80);
}
std::string right() {
  return code(0) + code(77);
}

// Three records at times 0, 1, 2; P+ rises 0.1, 0.5, 0.9 and Tc falls 0.8, 0.4, 0.2.
std::string threeRecordFile() {
  std::string s = headerLines1to6() + boundaryLine();
  const double pPlus[] = {0.1, 0.5, 0.9}, tc[] = {0.8, 0.4, 0.2};
  for (int i = 0; i < 3; ++i)
    s += recordStart(i) + summary('1', pPlus[i], -pPlus[i], 0) + summary('3', 0, 0, tc[i]) +
         "end of record\r\n";
  return s;
}

// What the screens showed when each wait began, as the machine's event log kept them.
struct Screens {
  explicit Screens(testing_support::EventLog& l) : log(l) { log.keepPictures = true; }
  // The rows 1..25 of the text screen at a wait, at [0..24], without trailing blanks.
  std::vector<std::string> text(std::size_t wait) const {
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(trimmed(screenRow(log.screens.at(wait), r)));
    return rows;
  }
  // The wait whose screen shows this text on some row, and that row (1-based).
  std::pair<int, int> find(const std::string& part) const {
    for (std::size_t w = 0; w < log.screens.size(); ++w)
      for (int r = 1; r <= 25; ++r)
        if (screenRow(log.screens[w], r).find(part) != std::string::npos)
          return {static_cast<int>(w), r};
    return {-1, -1};
  }
  int colorAt(int wait, int x, int y) const {
    const auto& rgb = log.pictures[static_cast<std::size_t>(wait)];
    const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
    const std::uint32_t c = (std::uint32_t{rgb[i]} << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
    for (int k = 0; k < 16; ++k)
      if (dos::kPaletteRgb[k] == c) return k;
    return -1;
  }
  // True when some pixel of the 8 x 8 cell at (x, y) shows this colour.
  bool cellHas(int wait, int x, int y, int color) const {
    for (int j = y; j < y + 8; ++j)
      for (int i = x; i < x + 8; ++i)
        if (colorAt(wait, i, j) == color) return true;
    return false;
  }
  testing_support::EventLog& log;
};

struct GraphRun : testing_support::KestrelRun {
  Screens screens{tm.log};

  explicit GraphRun(bool graphics = true) : KestrelRun({}, {}, graphics) {
    tm.folder.write("RUN1.DAT", threeRecordFile());
    state.display.sf = "RUN1.DAT";
  }
  std::vector<std::string> at(int wait) const {
    return screens.text(static_cast<std::size_t>(wait));
  }
};

TEST(PlotGraphs, FromTheMenuToTheMenu) {
  GraphRun run;
  const std::string script = up() + enter +  // the menu bar to row 12, Enter
                             enter +         // the header screen
                             key('a') + right() + right() + right() + right() + right() + down() +
                             key('b') + enter +       // curve 1 on P+, curve 2 on Tc
                             enter +                  // build: Enter draws
                             enter + enter + enter +  // the three range proposals
                             key('x') + enter +       // ignored, then the go-ahead
                             key('H') + key('i') + enter + key(' ') +  // caption, one more key
                             "skipped line\r\n" + down() + enter;      // the end entry
  run.script.openText(script);
  EXPECT_EQ(runKestrel(run.k), 0);
  Screens& s = run.screens;

  // The header screen, waiting for Enter.
  auto [header, promptRow] = s.find(" <PrtSc> - печать данных, <Enter> - продолжить работу");
  ASSERT_GE(header, 0);
  EXPECT_EQ(run.at(header)[0], "Имя файла RUN1.DAT");
  EXPECT_EQ(run.at(header)[1], "RUN KONV 12          7");
  EXPECT_EQ(run.at(header)[7], " Tup Cup Tdn Cdn Tlf Clf Tri Cri");
  EXPECT_EQ(promptRow, 11);  // the eight values fill row 9, so the line end leaves row 10 empty

  // The selection table just before its Enter: marks under P+ (row 1) and Tc (row 2).
  auto [selection, captionRow] = s.find(" P+ P- Pc T+ T- Tc C+ C- Cc W+ W- Wc V+ V- Vc");
  ASSERT_GE(selection, 0);
  EXPECT_EQ(captionRow, 9);

  // The table is built, the count written for every record.
  auto [built, row10] = s.find("<ENTER> - постpоить, <ESC> - веpнуться в меню,<0> - таблица");
  ASSERT_GE(built, 0);
  EXPECT_EQ(row10, 10);
  const std::vector<std::string>& table = run.at(built - 1);  // at the selection's Enter
  EXPECT_EQ(columns(table[10], 1, 1), "║");
  EXPECT_EQ(columns(table[10], 10, 3), " a ");
  EXPECT_EQ(columns(table[11], 25, 3), " b ");
  EXPECT_EQ(run.at(built)[0], " Формирование таблицы");
  EXPECT_EQ(run.at(built)[7], " Создано 3 записей");

  // The analysis and the dialogs.
  auto [ranges, r1] = s.find("<ENTER> -     0.0000    2.0000");
  ASSERT_GE(ranges, 0);
  const auto& a = run.at(ranges);
  EXPECT_EQ(a[1], "         Анализ закончен  RUN1.DAT");
  EXPECT_EQ(a[3], " Прочитано записей 3");
  EXPECT_EQ(a[5], "Абсцисса меняется от  0.000000000 до  2.000000000");
  EXPECT_EQ(a[6], "Максимальные значения ординат");
  // Ten fields of 9 characters wrap after the 80th column.
  EXPECT_EQ(a[7],
            "   0.9000   0.8000   0.0000   0.0000   0.0000   0.0000   0.0000   0.0000   0.000");
  EXPECT_EQ(a[8], "0   0.0000");
  EXPECT_EQ(a[9], "Минимальные значения ординат");
  EXPECT_EQ(a[10],
            "   0.1000   0.2000   0.0000   0.0000   0.0000   0.0000   0.0000   0.0000   0.000");
  EXPECT_EQ(a[12], "Задайте минимальное и максимальное значения абсцисс графика");
  auto [goAhead, r2] = s.find("<ENTER> - постpоение гpафика");
  ASSERT_GE(goAhead, 0);
  const auto& g = run.at(goAhead);
  EXPECT_EQ(g[static_cast<std::size_t>(r2 - 3)], "<PrtScr> - копия экpана");
  // (r2 by value: clang 14 captures no structured binding)
  auto line = [&g, r2 = r2](int offset) { return g[static_cast<std::size_t>(r2 - 1 + offset)]; };
  EXPECT_EQ(line(-6), "Теперь 10 максимальных значений");
  EXPECT_EQ(line(-5), "по умоланию (<ENTER>)");
  EXPECT_EQ(line(-4),
            "   1.0000   1.0000   0.0000   0.0000   0.0000   0.0000   0.0000   0.0000   0.000");
  EXPECT_EQ(line(-10), "Сначала 10 минимальных значений");
  EXPECT_EQ(line(-9), "по умолчанию (<ENTER>)");
  EXPECT_EQ(line(-11), "Задайте миним. и максим. значения ординат");

  // The picture, while the caption is typed: the waits with the graphics screen shown.
  int picture = -1;
  for (std::size_t w = 0; w < s.log.pictures.size(); ++w)
    if (!s.log.pictures[w].empty()) picture = static_cast<int>(w);  // the last: after Enter
  ASSERT_GE(picture, 0);
  if (const char* out = std::getenv("GRAPHS_TEST_PNG"))
    testing_support::writePng(out, {640, 480, s.log.pictures[static_cast<std::size_t>(picture)]});
  EXPECT_EQ(s.colorAt(picture, 300, 430), 7);     // the lowest grid line
  EXPECT_EQ(s.colorAt(picture, 55, 200), 7);      // the second vertical grid line
  EXPECT_EQ(s.colorAt(picture, 300, 431), 0);     // below the plot area
  EXPECT_TRUE(s.cellHas(picture, 583, 39, 15));   // the "0" of "   0.9000" right of the plot
  EXPECT_FALSE(s.cellHas(picture, 560, 39, 15));  // its leading blanks
  EXPECT_TRUE(s.cellHas(picture, 39, 433, 15));   // the "0" of "   0.2000" under x = 55
  EXPECT_TRUE(s.cellHas(picture, 1, 453, 15));    // "Press any key ..."
  EXPECT_TRUE(s.cellHas(picture, 1, 469, 15));    // the typed "H"
  EXPECT_TRUE(s.cellHas(picture, 9, 469, 15));    // the typed "i"
  // 112 segments of 2 / 112 time units. Curve 1 at its second segment: v = 0.1071,
  // py = 430 - round(46.07) = 384; curve 2 there: v = 0.7929, py = 430 - round(340.9) = 89.
  EXPECT_EQ(s.colorAt(picture, 5, 384), 15);
  EXPECT_EQ(s.colorAt(picture, 5, 89), 15);
  EXPECT_EQ(s.colorAt(picture, 5, 200), 0);
  EXPECT_EQ(run.state.display.Gd, 9);
  EXPECT_EQ(run.state.display.Gm, 2);

  // Every segment of both curves sounded, each for 10 ms, pitched by its left end.
  ASSERT_EQ(run.tm.log.tones.size(), 2u * 112u);
  EXPECT_EQ(run.tm.log.tones[0].hz, 10 * (479 - 387) + 20);  // v = 0.1: py = 430 - 43
  EXPECT_EQ(run.tm.log.tones[1].hz, 10 * (479 - 86) + 20);   // v = 0.8: py = 430 - 344
  EXPECT_EQ(run.tm.log.tones[0].lengthMs, 10);
  EXPECT_TRUE(run.script.exhausted());
}

// The drawing alone on a table, with the screen afterwards.
struct EngineRun : GraphRun {
  RecordTable table;
  explicit EngineRun(std::vector<std::pair<double, std::vector<double>>> records,
                     bool graphics = true)
      : GraphRun(graphics) {
    for (auto& [time, values] : records) {
      TableRecord* r = table.append(time);
      for (std::size_t i = 0; i < values.size(); ++i) r->values[i + 1] = values[i];
    }
    table.finish();
  }
  GraphEngine engine(double lo, double hi) {
    GraphEngine e{.table = table, .curves = curveCount};
    e.abscissaMin = lo;
    e.abscissaMax = hi;
    for (int r = 1; r <= curveCount; ++r) e.ordinateMax[r] = 1;
    return e;
  }
};

TEST(DrawGraph, FailedInterpolationsAreCountedAndTheLineIsSkipped) {
  struct Case {
    std::vector<std::pair<double, std::vector<double>>> records;
    double hi;
    const char* counts;
  };
  const Case cases[] = {
      {{{0, {0.5}}, {1, {0.5}}}, 1, "         0         0         0         0"},
      {{{0, {0.5}}}, 1, "         0       112         0         0"},
      // The time range runs to 2 over records up to 1: the segments past 1 fail with 3.
      {{{0, {0.5}}, {1, {0.5}}}, 2, "         0         0        56         0"},
  };
  for (const Case& c : cases) {
    EngineRun run(c.records);
    run.state.graphs.selection.curveMark[1] = 'a';
    run.script.openText(enter + key('q') + "skipped\r\n" + key('z'));
    GraphEngine e = run.engine(0, c.hi);
    drawGraph(run.k, e);
    const auto [w, row] = run.screens.find("ERROR=   1         2         3         4");
    (void)w;
    const dos::Console& con = run.tm.machine.console;
    int r = 1;
    while (r < 25 && trimmed(screenRow(con, r)) != "ERROR=   1         2         3         4") ++r;
    ASSERT_LT(r, 25) << c.counts;
    EXPECT_EQ(trimmed(screenRow(con, r + 1)), c.counts);
    EXPECT_EQ(run.script.readScriptKey(), 'z');  // one line was passed over
  }
}

TEST(DrawGraph, CurvesAreDrawnOnlyInsideTheOpenIntervalAndMarkedRows) {
  // Curve 1 reaches its upper limit at the end; curve 2 has no mark; curve 3 lies on its
  // lower limit; curves 4 and 5 have equal limits, 5 with values off them.
  EngineRun run({{0, {0.5, 0.5, 0, 3, 4}}, {1, {1.0, 0.5, 0, 3, 4}}});
  for (int r : {1, 3, 4, 5})
    run.state.graphs.selection.curveMark[r] = static_cast<std::uint8_t>('0' + r);
  run.script.openText(enter + key(' ') + "\r\n");
  GraphEngine e = run.engine(0, 1);
  e.ordinateMin[4] = e.ordinateMax[4] = 3;
  e.ordinateMin[5] = e.ordinateMax[5] = 3;
  drawGraph(run.k, e);
  // Only curve 1 is drawn, all but its last segment, whose right end has py = 0.
  ASSERT_EQ(run.tm.log.tones.size(), 111u);
  EXPECT_EQ(run.tm.log.tones.front().hz, 10 * (479 - 215) + 20);  // v = 0.5: py = 430 - 215
  EXPECT_EQ(run.tm.log.tones.back().hz, 10 * (479 - 4) + 20);     // v = 0.9911: 430 - 426
}

TEST(DrawGraph, MarkersStandEveryThirdSuccessfulSegment) {
  EngineRun run({{0, {0.5}}, {1, {0.5}}});
  run.state.graphs.selection.curveMark[1] = '*';
  run.script.openText(enter + key(' ') + "\r\n");
  GraphEngine e = run.engine(0, 1);
  // Watch the picture at the caption wait.
  drawGraph(run.k, e);
  int picture = -1;
  for (std::size_t w = 0; w < run.tm.log.pictures.size(); ++w)
    if (!run.tm.log.pictures[w].empty()) picture = static_cast<int>(w);
  ASSERT_GE(picture, 0);
  // The curve runs at py = 430 - 215 = 215; markers clear 9 x 9 squares at x = 0,
  // 15, 30, ...; between them the curve is drawn.
  EXPECT_EQ(run.screens.colorAt(picture, 7, 215), 15);
  EXPECT_EQ(run.screens.colorAt(picture, 19, 211), 0);     // inside the square at x = 15
  EXPECT_TRUE(run.screens.cellHas(picture, 12, 212, 15));  // the mark in it
  EXPECT_EQ(run.screens.colorAt(picture, 22, 215), 15);
}

TEST(DrawGraph, WithoutGraphicsTheFailureIsReportedAndOnePauseLineTaken) {
  EngineRun run({{0, {0.5}}, {1, {0.5}}}, false);
  run.script.openText("300\r\n" + key('z'));
  GraphEngine e = run.engine(0, 1);
  drawGraph(run.k, e);
  EXPECT_EQ(trimmed(screenRow(run.tm.machine.console, 1)), "Ошибка  -2 Нажмите любую клавишу");
  EXPECT_EQ(run.tm.machine.clock.nowMs(), 300);
  EXPECT_EQ(run.state.display.Gd, -2);
  EXPECT_TRUE(run.tm.log.tones.empty());
  EXPECT_EQ(run.script.readScriptKey(), 'z');
}

}  // namespace

namespace {

std::string twentyRecordFile() {
  std::string s = headerLines1to6() + dosLines({"- no boundary values"});
  for (int i = 0; i < 20; ++i)
    s += recordStart(0.5 * i) + summary('1', i, -i, 0) + summary('3', 0, 0, 100 + i) + "x\r\n";
  return s;
}

TEST(PlotGraphs, TableViewPagesThroughTheOwnedColumns) {
  GraphRun run;
  run.tm.folder.write("RUN2.DAT", twentyRecordFile());
  run.script.openText(enter + key('a') + down() + right() + right() + right() + right() + right() +
                      key('b') + enter + key('0') + enter + enter + key('z'));
  plotGraphs(run.k, "RUN2.DAT");
  Screens& s = run.screens;
  auto [first, promptRow] = s.find("<ENTER> - продолжение; <ESC> - выход в меню");
  ASSERT_GE(first, 0);
  EXPECT_EQ(promptRow, 25);
  const auto& page1 = run.at(first);
  EXPECT_EQ(page1[0], "Имя файла RUN2.DATRUN KONV 12          7");
  EXPECT_EQ(page1[1], " NN=  31 MM=  21");
  EXPECT_EQ(page1[5], " ANGLE0=  30.000 OMEGA=  -2.500");
  EXPECT_EQ(page1[6], "");
  EXPECT_EQ(page1[7], "");
  EXPECT_EQ(page1[8], " 0.00000000   0.00000 100.00000");
  EXPECT_EQ(page1[23], " 7.50000000  15.00000 115.00000");
  const auto& page2 = run.at(first + 1);
  EXPECT_EQ(page2[0], " 8.00000000  16.00000 116.00000");
  EXPECT_EQ(page2[3], " 9.50000000  19.00000 119.00000");
  EXPECT_EQ(page2[4], "<ENTER> - продолжение; <ESC> - выход в меню");
  EXPECT_EQ(run.script.readScriptKey(), 'z');
}

TEST(PlotGraphs, OnlyTheDigitZeroShowsTheTable) {
  GraphRun run;
  run.script.openText(enter + enter + key('O') + key('z'));
  plotGraphs(run.k, "RUN1.DAT");
  EXPECT_EQ(run.screens.find("<ENTER> - продолжение").first, -1);
  EXPECT_EQ(run.script.readScriptKey(), 'z');
}

TEST(PlotGraphs, AFileThatCannotBeReadKeepsTheTableAndTheSelection) {
  GraphRun run;
  run.script.openText(enter + key('a') + enter + esc);
  plotGraphs(run.k, "RUN1.DAT");
  ASSERT_EQ(run.state.graphs.recordTable.size(), 3u);
  const CurveSelection before = run.state.graphs.selection;
  EXPECT_EQ(before.selectionCells[1][0], carriedOverCell);

  run.tm.folder.write("BAD.DAT", headerLines1to6() + boundaryLine() + recordStart(0) +
                                     "1 label             0.5 1 2 0.x 3 4 5\r\n");
  run.script.openText(enter + key('b') + code(0) + code(72) + key('c') + enter + "77\r\n" +
                      key('z'));
  plotGraphs(run.k, "BAD.DAT");
  const dos::Console& con = run.tm.machine.console;
  EXPECT_EQ(trimmed(screenRow(con, 1)), " Формирование таблицы");
  EXPECT_EQ(trimmed(screenRow(con, 2)), "Ошибка чтения файла BAD.DAT");
  EXPECT_EQ(trimmed(screenRow(con, 3)), "строка 10: число не читается. Нажмите любую клавишу");
  EXPECT_EQ(run.tm.log.waits.back().kind, dos::WaitKind::Pause);
  EXPECT_EQ(run.script.readScriptKey(), 'z');  // no prompt: back to the menu
  const CurveSelection& after = run.state.graphs.selection;
  EXPECT_EQ(after.selectionCells, before.selectionCells);
  EXPECT_EQ(after.curveMark, before.curveMark);
  ASSERT_EQ(run.state.graphs.recordTable.size(), 3u);
  EXPECT_DOUBLE_EQ(run.state.graphs.recordTable[2].values[1], 0.9);
}

TEST(PlotGraphs, MissingFileIsReportedAndChangesNothing) {
  GraphRun run;
  run.script.openText("40\r\n" + key('z'));
  plotGraphs(run.k, "NONE.DAT");
  EXPECT_EQ(trimmed(screenRow(run.tm.machine.console, 1)), "Ошибка   2 Нажмите любую клавишу");
  EXPECT_EQ(run.script.readScriptKey(), 'z');
}

TEST(PlotGraphs, TheFileTakenInTheChooserIsTheFileRead) {
  // Two host names that read alike, with a control byte: the chooser takes the second, and
  // the header shows the name with "?" for what code page 866 cannot spell and the glyph of
  // the control byte.
  GraphRun run;
  std::string other = threeRecordFile();
  other.replace(0, 8, "ANOTHER ");
  run.tm.folder.write("M\xc3\xb6ller\x01.dat", other);
  run.tm.folder.write("M\xc3\xbcller\x01.dat", threeRecordFile());
  run.script.openText(right() + right() + right() + enter);  // ".", "..", the two, RUN1.DAT
  chooseCurrentFile(run.k);
  EXPECT_EQ(run.state.display.sf, "M?ller\x01.dat");
  run.script.openText(enter + esc + key('z'));
  plotGraphs(run.k, currentFilePath(run.state));
  const int header = run.screens.find("Имя файла").first;
  ASSERT_GE(header, 0);
  EXPECT_EQ(run.at(header)[0], "Имя файла M?ller☺.dat");
  EXPECT_EQ(run.at(header)[1], "RUN KONV 12          7");
  EXPECT_EQ(run.state.graphs.recordTable.size(), 3u);
}

}  // namespace
