// The text cursor as the PC's VGA showed it: an underline on scan lines 13 and 14 of the
// cursor's 16-line cell, in the cell's text colour, lit and dark in turn every 8 frames of the
// 70 Hz screen, running on its own whatever the program does. Displays draw it over the
// picture they show while the text screen is shown; it is never part of the machine's
// screen (snapshots, saved pictures).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace dos {
class Machine;
}

namespace frontends {

// Lit for this long, then dark for as long.
constexpr std::chrono::microseconds kCursorBlinkHalf{8 * 1000000 / 70};
// The cursor's scan lines in a 16-line cell.
constexpr int kCursorFirstLine = 13, kCursorLastLine = 14;

struct TextCursor {
  int column = 1, row = 1;  // the screen cell, 1-based
  std::uint32_t rgb = 0;    // 0x00RRGGBB: the cell's text colour
  bool operator==(const TextCursor&) const = default;
};

// The cursor on the machine's screen; none while the graphics screen is shown.
std::optional<TextCursor> textCursor(const dos::Machine& machine);

// Whether the cursor is lit this long after the display started.
constexpr bool cursorLit(std::chrono::steady_clock::duration sinceStart) {
  return (sinceStart / kCursorBlinkHalf) % 2 == 0;
}

}  // namespace frontends
