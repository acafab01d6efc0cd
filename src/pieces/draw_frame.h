// The double-line frame around a text rectangle, used by most screens of both programs.
#pragma once

namespace dos {
class Console;
}

// Draws the frame on the cells around columns left..right, rows top..bottom (window-relative)
// in the current colours, and leaves the cursor at (left, top).
void drawFrame(dos::Console& console, int left, int top, int right, int bottom);
