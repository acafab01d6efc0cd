// Slide bitmaps and caption texts: the files of the slide viewer and how they are drawn on the
// graphics screen.
//
// A slide file is 16-bit little-endian words: maxColumn (unsigned), maxRow, then maxRow + 1
// rows of maxColumn div 16 + 1 words each, top row first. Bit 0 of a word is its leftmost
// pixel; a set bit is ink, a clear one paper. Words after the last row are ignored.
// A caption file is DOS text; each line (its first 60 characters) is one line of graphics text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {
class Machine;
}

// The header of the last slide read; the topic display places its right slide by it.
struct SlideGeometry {
  std::uint16_t maxColumn = 0;
  std::int16_t maxRow = 0;
};

// "P" + topic + slide ("P11" .. "P78"), "TT" + topic ("TT1" .. "TT7").
std::string slideName(int topic, int slide);
std::string captionName(int topic);

// Draws the slide with its top-left pixel at (x, y) and stores its header in geometry.
// A file that cannot be opened: the failed-open report on the console and a wait until a key
// is available (the key stays); geometry is kept. A file that ends early: run-time stop 100.
void drawSlide(dos::Machine& machine, std::string_view fileName, int x, int y, int ink, int paper,
               SlideGeometry& geometry);

// Draws the caption lines from x, the first at GetMaxY - 220, 22 pixels apart, in the text
// style and colour the caller has set. A file that cannot be opened or read: run-time stop
// with its code.
void drawCaption(dos::Machine& machine, std::string_view fileName, int x);
