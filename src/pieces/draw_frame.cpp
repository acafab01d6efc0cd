/*
 * Draws a border of code page 866 box characters one cell outside the given rectangle, without
 * writing to its interior.
 */
#include "pieces/draw_frame.h"

#include "platform/console.h"

namespace {
constexpr std::uint8_t kTopLeft = 201, kHorizontal = 205, kTopRight = 187, kVertical = 186,
                       kBottomLeft = 200, kBottomRight = 188;

void writeRun(dos::Console& console, std::uint8_t ch, int count) {
  for (int i = 0; i < count; ++i) console.writeChar(ch);
}
}  // namespace

// The caller must leave a free cell on each side: columns 10 to 12 put the verticals at 9 and 13,
// with a horizontal run of 3 between the corners.
void drawFrame(dos::Console& console, int left, int top, int right, int bottom) {
  const int width = right - left + 1;
  console.moveCursor(left - 1, top - 1);
  console.writeChar(kTopLeft);
  writeRun(console, kHorizontal, width);
  console.writeChar(kTopRight);
  for (int row = top; row <= bottom; ++row) {
    console.moveCursor(left - 1, row);
    console.writeChar(kVertical);
    console.moveCursor(right + 1, row);
    console.writeChar(kVertical);
  }
  console.moveCursor(left - 1, bottom + 1);
  console.writeChar(kBottomLeft);
  writeRun(console, kHorizontal, width);
  console.writeChar(kBottomRight);
  console.moveCursor(left, top);
}
