#include "graphs/curve_selection.h"

#include <gtest/gtest.h>

#include "platform/code_page_866.h"
#include "platform/run_time_stop.h"
#include "shell/kestrel.h"
#include "support/test_machine.h"

namespace {

using testing_support::screenRow;
using testing_support::screenText;

struct SelectionRun {
  testing_support::TestMachine tm;
  KeyScript script{tm.machine};
  ProgramState state;
  Kestrel k{tm.machine, script, state};
  CurveSelection& sel = state.graphs.selection;
  std::vector<std::string> tableRows;  // the table as it stood at the last key

  struct Recorder : dos::MachineObserver {
    SelectionRun* run;
    void waitBegins(dos::WaitKind) override {
      run->tableRows.clear();
      for (int r = 11; r <= 20; ++r)
        run->tableRows.push_back(screenText(run->tm.machine.console, 10, r, 45));
    }
  } recorder;

  SelectionRun() {
    recorder.run = this;
    tm.machine.addObserver(&recorder);
  }
  // Keys, one per script line: "U" "D" "L" "R" for the arrows, "E" Enter, "X" Esc, others as
  // they are.
  void run(std::string_view keys) {
    std::string script;
    for (char c : keys) {
      switch (c) {
        case 'U':
          script += "0 #0\r\n0 #72\r\n";
          break;
        case 'D':
          script += "0 #0\r\n0 #80\r\n";
          break;
        case 'L':
          script += "0 #0\r\n0 #75\r\n";
          break;
        case 'R':
          script += "0 #0\r\n0 #77\r\n";
          break;
        case 'E':
          script += "0 #13\r\n";
          break;
        case 'X':
          script += "0 #27\r\n";
          break;
        default:
          script += std::string("0 ") + c + "\r\n";
      }
    }
    this->script.openText(script);
    selectCurves(k);
  }
  const dos::Cell& cell(int column, int row) { return tm.machine.console.cell(column, row); }
};

TEST(CurveSelection, ScreenLayoutAndColoursWithTheCursorCell) {
  SelectionRun r;
  r.run("RRDaE");  // cursor to row 2, column 3 (Pc); mark 'a'; Enter
  // The last key was read with the table drawn: cursor cell at row 2, column 3.
  EXPECT_EQ(r.tableRows[1].substr(6, 3), " a ");
  EXPECT_EQ(r.tableRows[0], std::string(45, ' '));
  // After Enter the screen is cleared in the menu colours.
  EXPECT_EQ(screenRow(r.tm.machine.console, 4), std::string(80, ' '));
  EXPECT_EQ(r.cell(1, 1).background, 1);
  EXPECT_EQ(r.cell(1, 1).color, 15);
  EXPECT_EQ(r.sel.curveMark[2], 'a');
  EXPECT_EQ(r.sel.curveColumn[2], 3);
  EXPECT_EQ(r.sel.columnCurve[3], 2);
}

TEST(CurveSelection, StaticTextAndCellColoursWhileWaiting) {
  SelectionRun r;
  r.script.openText("0 z\r\n");  // one mark at (1, 1); then the script runs out
  EXPECT_THROW(selectCurves(r.k), dos::RunTimeStop);
  const dos::Console& c = r.tm.machine.console;
  EXPECT_EQ(screenText(c, 4, 4, 46), "Сделайте выбоp, пометив символом нужную кpивую");
  EXPECT_EQ(dos::fromUtf8(screenText(c, 4, 4, 46)),
            "Сделайте выбоp, пометив символом нужную кpивую"_dos);
  EXPECT_EQ(dos::fromUtf8(screenText(c, 4, 5, 37)), "<ПРОБЕЛ> - отказ от постpоения кpивой"_dos);
  EXPECT_EQ(screenText(c, 10, 9, 45), " P+ P- Pc T+ T- Tc C+ C- Cc W+ W- Wc V+ V- Vc");
  EXPECT_EQ(screenText(c, 6, 11, 2), " 1");
  EXPECT_EQ(screenText(c, 6, 20, 2), "10");
  EXPECT_EQ(screenText(c, 9, 10, 1), "╔");
  EXPECT_EQ(screenText(c, 56, 21, 1), "╝");
  EXPECT_EQ(screenText(c, 1, 1, 1), "╔");
  EXPECT_EQ(screenText(c, 10, 11, 3), " z ");
  // The cursor cell: menu colours; the others swapped (15 shows as background 7).
  EXPECT_EQ(r.cell(11, 11).background, 1);
  EXPECT_EQ(r.cell(11, 11).color, 15);
  EXPECT_EQ(r.cell(14, 11).background, 7);
  EXPECT_EQ(r.cell(14, 11).color, 1);
  EXPECT_EQ(r.cell(55, 20).background, 7);
}

TEST(CurveSelection, CursorWrapsAtEveryEdge) {
  struct Case {
    const char* keys;
    int row, column;
  };
  const Case cases[] = {{"U1E", 10, 1}, {"L1E", 1, 15},         {"UD1E", 1, 1},
                        {"LR1E", 1, 1}, {"DDDDDDDDDD1E", 1, 1}, {"RRRRRRRRRRRRRRR1E", 1, 1}};
  for (const Case& c : cases) {
    SelectionRun r;
    r.run(c.keys);
    EXPECT_EQ(r.sel.curveColumn[c.row], c.column) << c.keys;
  }
}

TEST(CurveSelection, MarkingRulesAndColumnOwnership) {
  {  // x on row 2 under T+, then y on row 2 under C+: one mark, column 7 feeds curve 2
    SelectionRun r;
    r.run("DRRRxRRRyE");
    EXPECT_EQ(r.sel.selectionCells[2][4], blankCell);
    EXPECT_EQ(r.sel.selectionCells[2][7], (SelectionCell{' ', 'y', ' '}));
    EXPECT_EQ(r.sel.columnCurve[4], 0);
    EXPECT_EQ(r.sel.columnCurve[7], 2);
    EXPECT_EQ(r.sel.curveMark[2], 'y');
  }
  {  // two rows in one column: the later owns it; the earlier keeps its mark on screen
    SelectionRun r;
    r.run("aDbE");
    EXPECT_EQ(r.sel.columnCurve[1], 2);
    EXPECT_EQ(r.sel.curveColumn[1], 1);
    EXPECT_EQ(r.sel.selectionCells[1][1], (SelectionCell{' ', 'a', ' '}));
  }
  {  // a blank in a column that another row owns leaves the column without an owner
    SelectionRun r;
    r.run("aD E");
    EXPECT_EQ(r.sel.columnCurve[1], 0);
    EXPECT_EQ(r.sel.curveMark[2], ' ');
    EXPECT_EQ(r.sel.curveMark[1], 'a');
    EXPECT_EQ(r.sel.curveColumn[2], 0);
  }
  {  // Esc ends the table like Enter; an unknown extended code does nothing
    SelectionRun r;
    r.script.openText("0 #0\r\n0 #59\r\n0 q\r\n0 #27\r\n");
    selectCurves(r.k);
    EXPECT_EQ(r.sel.columnCurve[1], 1);
  }
}

TEST(CurveSelection, SecondVisitKeepsMarksAndCarryOverUntilTypedOn) {
  SelectionRun r;
  r.run("aDRbE");
  // What the table building leaves: marked rows are carried over.
  r.sel.selectionCells[1][0] = carriedOverCell;
  r.sel.selectionCells[2][0] = carriedOverCell;
  r.run("DRRRcE");                     // row 2, column 5 (T-)
  EXPECT_EQ(r.sel.curveColumn[1], 0);  // reset at the start of the visit
  EXPECT_EQ(r.sel.columnCurve[1], 0);
  EXPECT_EQ(r.sel.selectionCells[1][0], carriedOverCell);
  EXPECT_EQ(r.sel.selectionCells[2][0], blankCell);
  EXPECT_EQ(r.sel.selectionCells[2][2], (SelectionCell{' ', 'b', ' '}));  // the old cell stays
  EXPECT_EQ(r.sel.columnCurve[4], 2);
  EXPECT_EQ(r.tableRows[0].substr(0, 3), " a ");
}

}  // namespace
