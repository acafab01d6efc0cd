#include "graphs/graph_engine.h"

#include <gtest/gtest.h>

#include "shell/kestrel.h"
#include "support/kestrel_run.h"
#include "support/test_machine.h"

namespace {

using testing_support::screenRow;

using testing_support::trimmed;

struct EngineRun : testing_support::KestrelRun {
  explicit EngineRun(std::string keys = {}) : KestrelRun({}, std::move(keys)) {}
  RecordTable table;

  void add(double time, std::initializer_list<double> values) {
    TableRecord* r = table.append(time);
    int slot = 1;
    for (double v : values) r->values[slot++] = v;
  }
  std::string row(int r) { return trimmed(screenRow(tm.machine.console, r)); }
};

TEST(GraphEngine, EmptyTableStopsTheAnalysisWithoutAWait) {
  EngineRun run;
  run.table.finish();
  run.script.openText("10 z\r\n");
  GraphEngine e{.table = run.table};
  EXPECT_FALSE(analyseRecords(run.k, e));
  EXPECT_EQ(e.graphStatus, 4);
  EXPECT_EQ(run.row(2), "                   Идет анализ данных!");
  EXPECT_EQ(run.row(4), " Прочитано записей 0Таблица пуста!");
  runGraphEngine(run.k, run.table, curveCount);
  EXPECT_TRUE(run.tm.log.waits.empty());
}

TEST(GraphEngine, ProposedRangesAndTheirReplacementsFromTheScript) {
  EngineRun run;
  run.state.display.sf = "RUN7.DAT";
  // Curve 1 in 0..0.5, curve 2 down to -3.2, curve 3 up to 1500, curve 4 between 1.5 and 2.
  run.add(10, {0.25, -3.2, 1500, 1.5});
  run.add(11, {0.5, 0, 7, 2});
  run.add(12.5, {0, 1, 0, 1.75});
  run.table.finish();
  GraphEngine e{.table = run.table};
  ASSERT_TRUE(analyseRecords(run.k, e));
  EXPECT_EQ(run.row(2), "         Анализ закончен  RUN7.DAT");
  EXPECT_EQ(run.row(4), " Прочитано записей 3");
  EXPECT_EQ(run.row(6), "Абсцисса меняется от 10.000000000 до 12.500000000");

  // Enter keeps the time range 0 .. timeMax; the minima are replaced, then Enter again.
  run.script.openText(
      "10 #13\r\n"
      "10 x\r\n-1 -2 -3 -4 -5 -6 -7 -8 -9 -10 rest\r\n"
      "10 #13\r\n");
  askAxisRanges(run.k, e);
  EXPECT_DOUBLE_EQ(e.abscissaMin, 0);
  EXPECT_DOUBLE_EQ(e.abscissaMax, 12.5);
  EXPECT_DOUBLE_EQ(e.ordinateMin[1], -1);
  EXPECT_DOUBLE_EQ(e.ordinateMin[10], -10);
  const double maxima[] = {0, 1, 1, 1000, 2, 0, 0, 0, 0, 0, 0};
  for (int r = 1; r <= 10; ++r) EXPECT_DOUBLE_EQ(e.ordinateMax[r], maxima[r]) << r;
  EXPECT_TRUE(run.script.exhausted());
  int proposal = 1;
  while (proposal < 25 && run.row(proposal) != "по умолчанию (<ENTER>)") ++proposal;
  ASSERT_LT(proposal, 25);
  EXPECT_EQ(run.row(proposal + 1),
            "   0.0000  -5.0000   0.0000   0.0000   0.0000   0.0000   0.0000   0.0000   0.000");
}

TEST(GraphEngine, AbscissaFromTheScriptAndGoAheadIgnoresOtherKeys) {
  EngineRun run;
  run.add(0, {0.5});
  run.add(1, {0.5});
  run.table.finish();
  run.script.openText(
      "10 a\r\n0.25 0.75 ignored\r\n"
      "10 #13\r\n10 #13\r\n"
      "10 q\r\n10 #0\r\n10 #27\r\n"
      "10 z\r\n");
  runGraphEngine(run.k, run.table, curveCount);
  EXPECT_FALSE(run.tm.machine.graphics.active());
  EXPECT_TRUE(run.tm.log.tones.empty());  // Esc: no picture
  EXPECT_EQ(run.script.readScriptKey(), 'z');
}

TEST(GraphEngine, OnceTheScriptIsUsedUpTheRangesAreTypedAtTheKeyboard) {
  // A key that is not Enter, then the two abscissa limits on one line; Enter keeps the
  // proposed minima; a key, then the maxima of both curves, one of them corrected.
  EngineRun run("x0 2\r\ry3 4\b6\r");
  run.add(0, {0.5, 1});
  run.add(4, {0.25, 3});
  run.table.finish();
  run.script.openText("");
  GraphEngine e{.table = run.table, .curves = 2};
  ASSERT_TRUE(analyseRecords(run.k, e));
  askAxisRanges(run.k, e);
  EXPECT_DOUBLE_EQ(e.abscissaMin, 0);
  EXPECT_DOUBLE_EQ(e.abscissaMax, 2);
  EXPECT_DOUBLE_EQ(e.ordinateMin[1], 0);
  EXPECT_DOUBLE_EQ(e.ordinateMax[1], 3);
  EXPECT_DOUBLE_EQ(e.ordinateMax[2], 6);
  EXPECT_FALSE(run.tm.host.keyReady());
  // Each typed line stands under its proposal, and the next text follows on a new line.
  int row = 1;
  while (row < 25 && run.row(row).rfind("<ENTER> - ", 0) != 0) ++row;
  ASSERT_LT(row, 24);
  EXPECT_EQ(run.row(row + 1), "0 2");
  EXPECT_EQ(run.row(row + 2), "Задайте миним. и максим. значения ординат");
  EXPECT_EQ(run.row(24), "3 6");
}

}  // namespace
