// The 80 x 25 text screen: code page 866 cells with colours, a text window, a cursor, and
// writes with Pascal field widths. A model in memory: writing is cheap; frontends decide when
// to show it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/color.h"

namespace dos {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t color = LightGray;   // text colour 0-15
  std::uint8_t background = Black;  // 0-7
  bool operator==(const Cell&) const = default;
};

class Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  Console();

  // Colours for later output; the background keeps its low three bits.
  void setTextColor(int color);
  void setBackground(int color);
  int textColor() const { return color_; }
  int background() const { return background_; }

  // Screen columns 1-80, rows 1-25; an impossible rectangle is ignored. Cursor to its top-left.
  void setWindow(int left, int top, int right, int bottom);
  // Fills the window with blanks in the background colour; cursor to its top-left.
  void clearWindow();
  // Window-relative, 1-based; a position outside the window is ignored.
  void moveCursor(int column, int row);
  int cursorColumn() const { return cursorX_ - winLeft_ + 1; }
  int cursorRow() const { return cursorY_ - winTop_ + 1; }
  // Columns of the text window.
  int windowWidth() const { return winRight_ - winLeft_ + 1; }
  // Screen position of the cursor, 1-based.
  int screenCursorColumn() const { return cursorX_; }
  int screenCursorRow() const { return cursorY_; }

  // Code page 866 text, right-aligned in width. Codes 7, 8, 10 and 13 act; others show.
  void write(std::string_view text, int width = 0);
  void writeChar(std::uint8_t ch, int width = 0);
  void writeInteger(long long value, int width = 0);
  // Fixed notation when decimals >= 0, exponent form when decimals < 0.
  void writeReal(double value, int width, int decimals);
  // Exponent form value:width.
  void writeExponent(double value, int width);
  void endLine();

  // Screen cells, 1-based (column, row).
  const Cell& cell(int column, int row) const { return cells_[index(column, row)]; }
  // A screen row's characters, code page 866.
  std::string rowText(int row) const;

  // Called for code 7 (the bell).
  void onBell(std::function<void()> bell) { bell_ = std::move(bell); }

  // Bumped on every change, so a frontend can tell whether to redraw.
  std::uint64_t version() const { return version_; }

 private:
  static int index(int column, int row) { return (row - 1) * kColumns + (column - 1); }
  void put(std::uint8_t ch);
  void lineFeed();
  void scrollUp();

  std::array<Cell, kColumns * kRows> cells_{};
  int color_ = LightGray;
  int background_ = Black;
  int winLeft_ = 1, winTop_ = 1, winRight_ = kColumns, winBottom_ = kRows;
  int cursorX_ = 1, cursorY_ = 1;  // screen coordinates
  std::function<void()> bell_;
  std::uint64_t version_ = 0;
};

}  // namespace dos
