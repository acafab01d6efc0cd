// The machine's screen as pixels (0x00RRGGBB), as the window and the web page show it: the
// text screen drawn from its cells with the 8 x 16 font, the graphics screen from its framebuffer.
#pragma once

#include <cstdint>
#include <vector>

namespace dos {
class Console;
class Graphics;
}  // namespace dos

namespace frontends {

// 80 x 25 cells of 8 x 16 pixels.
constexpr int kTextPictureWidth = 640;
constexpr int kTextPictureHeight = 400;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // row by row
};

// The text screen, 640 x 400: each cell its glyph in its text colour on its background.
void drawTextScreen(const dos::Console& console, Picture& picture);
// The graphics screen as a person sees it (colour 0 shows as the background colour).
void drawGraphicsScreen(const dos::Graphics& graphics, Picture& picture);
// The same into rows of pixels `pitch` apart (a texture's memory): each colour index through
// a 16-entry table, nothing allocated.
void drawGraphicsScreen(const dos::Graphics& graphics, std::uint32_t* pixels, int pitch);

// The source row shown on row `row` of a picture stretched from sourceHeight to targetHeight
// rows: nearest row, sampled at the row's centre, so every pixel keeps a palette colour.
int sourceRow(int row, int sourceHeight, int targetHeight);
// The picture with its rows stretched (or shrunk) to targetHeight; the width stays.
void stretchRows(const Picture& source, int targetHeight, Picture& target);

// 8-bit RGB, three bytes a pixel, for a PNG file.
std::vector<std::uint8_t> toRgb(const Picture& picture);

}  // namespace frontends
