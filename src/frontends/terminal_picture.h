// The graphics screen as a terminal can show it: the picture of 16 colours scaled to the
// terminal's cells (block glyphs of two, four or six pieces, in 24-bit colour) or to its pixels
// (for sixel images).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"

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

// The finer glyphs a cell can show: halves ("▀"), quadrants ("▖▝▞▙..."), or sextants (2 x 3,
// the legacy computing block of Unicode, which fewer fonts have).
enum class CellGlyphs { Halves, Quadrants, Sextants };

// One terminal cell: a glyph of the set, its pieces that are set in front, the rest behind.
struct BlockCell {
  std::uint32_t front = 0, back = 0;  // 0xRRGGBB
  char32_t glyph = U'▀';
  bool operator==(const BlockCell&) const = default;
};

// The picture scaled to columns x rows cells (each split into the set's pieces), row by row.
// Each piece stands for a box of the picture and shows the mean colour of the box, with the
// pixels of lines and letters weighted up where they are few among one other colour: a line
// one pixel thin stays nearer its ink than its paper, while a halftone's scattered dots blend
// as they do from afar. Each cell then takes the glyph and the two colours that show its
// pieces best.
std::vector<BlockCell> blockCells(const IndexedPicture& picture, int columns, int rows,
                                  CellGlyphs glyphs);

// The texts written on the graphics screen (Graphics::visibleTexts) drawn over the cells of
// the picture as characters, so they read however coarse the cells: each in its colour on the
// colour around it, on the row of its middle, centred on its place (a text longer than the
// cells it covers reaches past them).
void drawTexts(std::vector<BlockCell>& cells, int columns, int rows, const IndexedPicture& picture,
               const std::vector<dos::Graphics::Text>& texts);

// The same as half cells: the upper and lower piece of each cell.
std::vector<HalfBlock> halfBlocks(const IndexedPicture& picture, int columns, int rows);

// Terminal output for count cells from terminal position (row, column), 1-based: the colours
// where they change and each cell's glyph.
std::string renderBlockRow(const BlockCell* cells, int count, int row, int column);
// The same for half cells ("▀", the upper pixel in front).
std::string renderHalfBlockRow(const HalfBlock* cells, int count, int row, int column);

}  // namespace frontends
