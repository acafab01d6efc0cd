/*
 * Maintains the 80 x 25 text screen in memory. The write methods format and pad their text and
 * send it through put, which acts on control codes or stores a cell in the current colours,
 * wrapping and scrolling inside the window. Window and cursor are kept in 1-based screen
 * coordinates, while moveCursor takes window-relative ones. The version counter moves once per
 * completed write, line end or clear, not per character.
 */
#include "platform/console.h"

#include <algorithm>

#include "platform/pascal_format.h"

namespace dos {

Console::Console() = default;

void Console::setTextColor(int color) {
  color_ = color & 15;
}
void Console::setBackground(int color) {
  background_ = color & 7;
}

void Console::setWindow(int left, int top, int right, int bottom) {
  // Checked before a field changes, so the window stays inside the cell array and the other
  // methods can index it without further checks.
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || left > right || top > bottom)
    return;
  winLeft_ = left;
  winTop_ = top;
  winRight_ = right;
  winBottom_ = bottom;
  cursorX_ = left;
  cursorY_ = top;
}

void Console::clearWindow() {
  const Cell blank{' ', static_cast<std::uint8_t>(color_), static_cast<std::uint8_t>(background_)};
  for (int row = winTop_; row <= winBottom_; ++row)
    for (int column = winLeft_; column <= winRight_; ++column) cells_[index(column, row)] = blank;
  cursorX_ = winLeft_;
  cursorY_ = winTop_;
  ++version_;
}

void Console::moveCursor(int column, int row) {
  // In a window whose left edge is 11, column 1 becomes screen column 11.
  const int x = winLeft_ + column - 1, y = winTop_ + row - 1;
  if (column < 1 || row < 1 || x > winRight_ || y > winBottom_) return;
  cursorX_ = x;
  cursorY_ = y;
}

void Console::scrollUp() {
  // Rows of the window move up one by one; a full-width window is one contiguous block.
  const int width = winRight_ - winLeft_ + 1;
  auto* cells = cells_.data();
  if (width == kColumns) {
    // The ranges overlap, but the destination starts before the source, so a forward copy reads
    // each row before overwriting it. In a one-row window the source is empty.
    std::copy(cells + index(1, winTop_ + 1), cells + index(1, winBottom_ + 1),
              cells + index(1, winTop_));
  } else {
    for (int row = winTop_; row < winBottom_; ++row)
      std::copy(cells + index(winLeft_, row + 1), cells + index(winLeft_, row + 1) + width,
                cells + index(winLeft_, row));
  }
  const Cell blank{' ', static_cast<std::uint8_t>(color_), static_cast<std::uint8_t>(background_)};
  std::fill(cells + index(winLeft_, winBottom_), cells + index(winLeft_, winBottom_) + width,
            blank);
}

void Console::lineFeed() {
  if (cursorY_ < winBottom_) {
    ++cursorY_;
  } else {
    scrollUp();
  }
}

void Console::put(std::uint8_t ch) {
  switch (ch) {
    case 7:
      if (bell_) bell_();
      return;
    case 8:
      if (cursorX_ > winLeft_) --cursorX_;
      return;
    case 10:
      lineFeed();
      return;
    case 13:
      cursorX_ = winLeft_;
      return;
    default:
      break;
  }
  cells_[index(cursorX_, cursorY_)] = {ch, static_cast<std::uint8_t>(color_),
                                       static_cast<std::uint8_t>(background_)};
  // Wraps as soon as the last column is filled, so a character in the window's bottom right corner
  // scrolls the window at once.
  if (++cursorX_ > winRight_) {
    cursorX_ = winLeft_;
    lineFeed();
  }
}

void Console::write(std::string_view text, int width) {
  // Three characters in width 5 get two blanks first; text longer than width is written whole.
  for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad) put(' ');
  for (char c : text) put(static_cast<std::uint8_t>(c));
  ++version_;
}

void Console::writeChar(std::uint8_t ch, int width) {
  for (int pad = width - 1; pad > 0; --pad) put(' ');
  put(ch);
  ++version_;
}

void Console::writeInteger(long long value, int width) {
  write(formatInteger(value, width));
}

void Console::writeReal(double value, int width, int decimals) {
  write(decimals < 0 ? formatExponent(value, width) : formatFixed(value, width, decimals));
}

void Console::writeExponent(double value, int width) {
  write(formatExponent(value, width));
}

void Console::endLine() {
  cursorX_ = winLeft_;
  lineFeed();
  ++version_;
}

std::string Console::rowText(int row) const {
  std::string s(kColumns, ' ');
  for (int column = 1; column <= kColumns; ++column)
    s[static_cast<std::size_t>(column - 1)] = static_cast<char>(cell(column, row).ch);
  return s;
}

}  // namespace dos
