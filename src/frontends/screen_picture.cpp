/*
 * Turns the machine's text cells or its graphics framebuffer into 32-bit pixels, and reshapes such
 * pictures for showing or saving. The functions that fill a Picture set its size themselves, so
 * one Picture can serve frame after frame. stretchRows asks sourceRow which row to copy for each
 * target row, and toRgb drops the unused top byte to give the three bytes a pixel that encodePng
 * takes.
 */
#include "frontends/screen_picture.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

namespace frontends {

void drawTextScreen(const dos::Console& console, Picture& picture) {
  picture.width = kTextPictureWidth;
  picture.height = kTextPictureHeight;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int row = 1; row <= dos::Console::kRows; ++row) {
    for (int column = 1; column <= dos::Console::kColumns; ++column) {
      const dos::Cell& cell = console.cell(column, row);
      const std::uint32_t ink = dos::kPaletteRgb[cell.color & 15];
      const std::uint32_t paper = dos::kPaletteRgb[cell.background & 7];
      const std::uint8_t* glyph = dos::kFont8x16[cell.ch];
      for (int gy = 0; gy < 16; ++gy) {
        std::uint32_t* out =
            &picture.pixels[static_cast<std::size_t>((row - 1) * 16 + gy) * picture.width +
                            (column - 1) * 8];
        const std::uint8_t bits = glyph[gy];
        // The glyph byte's top bit is the leftmost pixel: 0x81 inks gx 0 and gx 7 and leaves paper
        // between.
        for (int gx = 0; gx < 8; ++gx) out[gx] = (bits & (0x80 >> gx)) ? ink : paper;
      }
    }
  }
}

void drawGraphicsScreen(const dos::Graphics& graphics, std::uint32_t* pixels, int pitch) {
  std::uint32_t table[16];
  for (int c = 0; c < 16; ++c) table[c] = dos::kPaletteRgb[c];
  // Only index 0 follows the program's background colour: with GetBkColor() at 1, pixels of index
  // 0 show as palette entry 1 while the framebuffer still holds 0.
  table[0] = dos::kPaletteRgb[graphics.GetBkColor() & 15];
  const std::uint8_t* in = graphics.colorIndices().data();
  const int width = graphics.width();
  for (int y = 0; y < graphics.height(); ++y, pixels += pitch, in += width)
    for (int x = 0; x < width; ++x) pixels[x] = table[in[x] & 15];
}

void drawGraphicsScreen(const dos::Graphics& graphics, Picture& picture) {
  picture.width = graphics.width();
  picture.height = graphics.height();
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  drawGraphicsScreen(graphics, picture.pixels.data(), picture.width);
}

int sourceRow(int row, int sourceHeight, int targetHeight) {
  // Doubling both sides keeps the half-row centre in whole numbers. From 350 rows to 480, row 1
  // reads 3 * 350 / 960 = 1 and row 479 reads 959 * 350 / 960 = 349.
  const long long r = (2LL * row + 1) * sourceHeight / (2LL * targetHeight);
  return static_cast<int>(std::clamp<long long>(r, 0, sourceHeight - 1));
}

void stretchRows(const Picture& source, int targetHeight, Picture& target) {
  target.width = source.width;
  target.height = targetHeight;
  target.pixels.resize(static_cast<std::size_t>(target.width) * targetHeight);
  for (int y = 0; y < targetHeight; ++y) {
    const auto from =
        source.pixels.begin() +
        static_cast<std::ptrdiff_t>(sourceRow(y, source.height, targetHeight)) * source.width;
    std::copy(from, from + source.width,
              target.pixels.begin() + static_cast<std::ptrdiff_t>(y) * target.width);
  }
}

std::vector<std::uint8_t> toRgb(const Picture& picture) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(picture.pixels.size() * 3);
  for (const std::uint32_t p : picture.pixels) {
    rgb.push_back(static_cast<std::uint8_t>(p >> 16));
    rgb.push_back(static_cast<std::uint8_t>(p >> 8));
    rgb.push_back(static_cast<std::uint8_t>(p));
  }
  return rgb;
}

}  // namespace frontends
