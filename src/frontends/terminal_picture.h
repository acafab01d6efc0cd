// The graphics screen as a terminal can show it: the picture of 16 colours scaled to the
// terminal's cells (two pixels a cell, "▀" with the upper pixel in front and the lower one
// behind, in 24-bit colour) or to its pixels (for sixel images).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dos {
class Graphics;
}

namespace frontends {

// A picture in the 16 PC colours, row by row, as a person sees it.
struct IndexedPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> colors;
  int background = 0;  // the colour of undrawn pixels; every other colour is ink
  int at(int x, int y) const {
    return colors[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// What the graphics screen shows now.
IndexedPicture pictureOf(const dos::Graphics& graphics);

// A rectangle in some unit (cells, half cells, pixels), 0-based.
struct PictureArea {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PictureArea&) const = default;
};

// The largest 4:3 rectangle in an area of width x height units, where a unit is unitAspect
// times as wide as it is tall; centred across, at the top. Nothing (0 x 0) when it cannot fit.
PictureArea fitPicture(int width, int height, double unitAspect);

// The picture scaled to width x height. Every new pixel stands for a box of the old ones and
// takes the box's most frequent ink; only a box without ink is background. Thin lines so
// survive a smaller picture.
IndexedPicture scalePicture(const IndexedPicture& picture, int width, int height);

// One terminal cell: two pixels, 0xRRGGBB.
struct HalfBlock {
  std::uint32_t upper = 0, lower = 0;
  bool operator==(const HalfBlock&) const = default;
};

// The picture scaled to columns x rows cells (so 2 x rows pixels down), row by row. Each
// half cell stands for a box of the picture and shows the mean colour of the box's ink, the
// background only where the box has none: a line one pixel thin keeps its full colour, and a
// halftone of two inks blends as it does from afar.
std::vector<HalfBlock> halfBlocks(const IndexedPicture& picture, int columns, int rows);

// Terminal output for count cells from terminal position (row, column), 1-based: the colours
// where they change and "▀" for each cell.
std::string renderHalfBlockRow(const HalfBlock* cells, int count, int row, int column);

}  // namespace frontends
