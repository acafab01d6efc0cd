#include "graphs/curve_selection.h"

#include <gtest/gtest.h>

#include "platform/code_page_866.h"
#include "platform/run_time_stop.h"
#include "shell/kestrel.h"
#include "support/kestrel_run.h"
#include "support/key_lines.h"
#include "support/test_machine.h"

namespace {

using testing_support::screenRow;
using testing_support::screenText;

struct SelectionRun : testing_support::KestrelRun {
  CurveSelection& sel = state.graphs.selection;
  // The table as it stood at the last key.
  std::vector<std::string> tableRows() const {
    std::vector<std::string> rows;
    for (int r = 11; r <= 20; ++r) rows.push_back(screenText(tm.log.screens.back(), 10, r, 45));
    return rows;
  }
  // Keys, one per script line: "U" "D" "L" "R" for the arrows, "E" Enter, "X" Esc, others as
  // they are.
  void run(std::string_view keys) {
    std::string script;
    for (char c : keys) {
      switch (c) {
        case 'U':
          script += key_lines::kUp;
          break;
        case 'D':
          script += key_lines::kDown;
          break;
        case 'L':
          script += key_lines::kLeft;
          break;
        case 'R':
          script += key_lines::kRight;
          break;
        case 'E':
          script += key_lines::kEnter;
          break;
        case 'X':
          script += key_lines::kEsc;
          break;
        default:
          script += key_lines::key(c);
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
  EXPECT_EQ(r.tableRows()[1].substr(6, 3), " a ");
  EXPECT_EQ(r.tableRows()[0], std::string(45, ' '));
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
    r.script.openText(key_lines::kF1 + key_lines::key('q') + key_lines::kEsc);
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
  EXPECT_EQ(r.tableRows()[0].substr(0, 3), " a ");
}

}  // namespace
