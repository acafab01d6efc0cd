// The graph driver's members of the program state: curve choices and the table of records,
// kept from one visit to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "graphs/quantity_columns.h"
#include "graphs/record_table.h"

// A cell of the selection table: three characters.
using SelectionCell = std::array<char, 3>;
constexpr SelectionCell blankCell{' ', ' ', ' '};
constexpr SelectionCell carriedOverCell{'*', '*', '*'};

struct CurveSelection {
  // Rows 1 to 10, columns 0 to 15 (row 0 unused). Column 0 holds "***" for a curve carried
  // over from the previous table; columns 1 to 15 are what the screen shows.
  std::array<std::array<SelectionCell, quantityColumnCount + 1>, curveCount + 1> selectionCells =
      [] {
        std::array<std::array<SelectionCell, quantityColumnCount + 1>, curveCount + 1> cells;
        for (auto& row : cells) row.fill(blankCell);
        return cells;
      }();
  // Per curve 1 to 10: its mark character, a blank for none.
  std::array<std::uint8_t, curveCount + 1> curveMark = [] {
    std::array<std::uint8_t, curveCount + 1> marks;
    marks.fill(' ');
    return marks;
  }();
  // Per curve: the column it was given in this visit (0 none). Per column: its owner (0 none).
  std::array<std::int16_t, curveCount + 1> curveColumn{};
  std::array<std::int16_t, quantityColumnCount + 1> columnCurve{};
};

struct GraphState {
  CurveSelection selection;
  // The table built by the latest visit; empty at program start.
  RecordTable recordTable;
};
