/*
 * Lets the user give curves their quantities by typing marks into a grid of curves and columns.
 * selectCurves runs the key loop: it redraws the grid through drawSelectionTable before each key,
 * moves the cursor on the arrow keys and hands other characters to markCell. All of them work on
 * the CurveSelection in the program state, so marks from an earlier visit are shown again.
 */
#include "graphs/curve_selection.h"

#include "graphs/quantity_columns.h"
#include "pieces/draw_frame.h"
#include "platform/code_page_866.h"
#include "platform/keyboard.h"
#include "shell/kestrel.h"

namespace {
using dos::keys::kEnter, dos::keys::kEsc, dos::keys::kUp, dos::keys::kDown, dos::keys::kLeft,
    dos::keys::kRight;

// The curve's old cell is blanked first, because it may be the very cell now being marked. Curve 3
// marked in column 5 and then in column 7: columnCurve[5] goes back to 0, curveColumn[3] becomes 7
// and columnCurve[7] becomes 3.
void markCell(CurveSelection& s, int r, int c, std::uint8_t ch) {
  if (const int c0 = s.curveColumn[r]; c0 != 0) {
    s.selectionCells[r][c0] = blankCell;
    s.columnCurve[c0] = 0;
  }
  s.curveMark[r] = ch;
  s.selectionCells[r][c] = {' ', static_cast<char>(ch), ' '};
  // A blank withdraws the curve: drawGraph draws nothing for a curve whose mark is a blank.
  if (ch == ' ') {
    s.curveColumn[r] = 0;
    s.columnCurve[c] = 0;
  } else {
    s.curveColumn[r] = static_cast<std::int16_t>(c);
    s.columnCurve[c] = static_cast<std::int16_t>(r);
  }
  s.selectionCells[r][0] = blankCell;  // its data now come from the current file
}
}  // namespace

void drawSelectionTable(Kestrel& k, int cursorRow, int cursorColumn) {
  dos::Console& con = k.console();
  const ColorSettings& colors = k.state.colors;
  const CurveSelection& s = k.state.graphs.selection;
  for (int i = 1; i <= curveCount; ++i) {
    con.moveCursor(1, i);
    for (int c = 1; c <= quantityColumnCount; ++c) {
      const bool atCursor = i == cursorRow && c == cursorColumn;
      con.setBackground(atCursor ? colors.menuBackground : colors.menuText);
      con.setTextColor(atCursor ? colors.menuText : colors.menuBackground);
      const SelectionCell& cell = s.selectionCells[i][c];
      con.write(std::string_view(cell.data(), cell.size()));
    }
  }
  con.setBackground(colors.menuText);
  con.setTextColor(colors.menuBackground);
}

void selectCurves(Kestrel& k) {
  dos::Console& con = k.console();
  const ColorSettings& colors = k.state.colors;
  CurveSelection& s = k.state.graphs.selection;

  con.clearWindow();
  drawFrame(con, 2, 2, 79, 23);
  con.moveCursor(4, 4);
  con.write("Сделайте выбоp, пометив символом нужную кpивую"_dos);
  con.moveCursor(4, 5);
  con.write("<ПРОБЕЛ> - отказ от постpоения кpивой"_dos);
  con.moveCursor(10, 9);
  con.write(columnCaptionLine());
  for (int r = 1; r <= curveCount; ++r) {
    con.moveCursor(6, 10 + r);
    con.writeInteger(r, 2);
  }
  drawFrame(con, 10, 11, 55, 20);
  con.setWindow(10, 11, 55, 20);
  con.setBackground(colors.menuText);
  con.setTextColor(colors.menuBackground);
  con.clearWindow();

  int row = 1, column = 1;
  // The marks and cells stay; only the column choices start anew for this visit.
  s.curveColumn.fill(0);
  s.columnCurve.fill(0);

  for (;;) {
    drawSelectionTable(k, row, column);
    std::uint8_t key = k.script.readScriptKey();
    if (key == kEnter || key == kEsc) break;
    // A zero announces a two-part key. The arrow codes are compared only here, since the same
    // number arriving as a first key is taken as a mark.
    if (key == 0) {
      key = k.script.readScriptKey();
      if (key == kUp) {
        row = row == 1 ? curveCount : row - 1;
      } else if (key == kDown) {
        row = row == curveCount ? 1 : row + 1;
      } else if (key == kRight) {
        column = column == quantityColumnCount ? 1 : column + 1;
      } else if (key == kLeft) {
        column = column == 1 ? quantityColumnCount : column - 1;
      }
      continue;
    }
    markCell(s, row, column, key);
  }

  // Back to the full screen, as the callers' cursor positions count from its corner.
  con.setWindow(1, 1, 80, 25);
  con.setBackground(colors.menuBackground);
  con.setTextColor(colors.menuText);
  con.clearWindow();
}
