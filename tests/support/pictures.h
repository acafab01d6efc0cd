// Pictures for the tests of what a person sees: PNG files read and written, the pictures a
// window or a page should show, made the plain way from what the machine or a snapshot holds
// (the font glyphs and the 16 colours), and their comparison with a screenshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"

namespace dos {
class Graphics;
}

namespace testing_support {

// 8-bit RGB pixels, row by row.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t at(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
};

// A PNG file's pixels; nullopt when it cannot be read.
std::optional<Image> readPng(const std::string& path);
bool writePng(const std::string& path, const Image& image);

// The 80 x 25 cells, row by row.
std::vector<dos::Cell> cellsOf(const dos::Console& console);
// The cells a text snapshot describes (NNNNN.txt and NNNNN.attr); nullopt when malformed.
std::optional<std::vector<dos::Cell>> cellsOfSnapshot(const std::string& text,
                                                      const std::string& attributes);
// The text screen drawn from its cells with the 8 x 16 font: 640 x 400.
Image textPicture(const std::vector<dos::Cell>& cells);
inline Image textPicture(const dos::Console& console) {
  return textPicture(cellsOf(console));
}
Image graphicsPicture(const dos::Graphics& graphics);

// Where the picture stands in the window.
struct Frame {
  int x, y, width, height;
};

// How the screenshot differs from the picture shown in the frame, black outside it; empty when
// they agree. Each picture pixel is looked up at its centre, so a text row stretched over 1.2
// window rows is still one colour there.
std::string difference(const Image& shown, const Image& expected, Frame frame, int windowWidth,
                       int windowHeight);

// Leaves both pictures in the build folder (NAME-ACTUAL.png, NAME-EXPECTED.png) and says where.
std::string keepPictures(const std::string& name, const std::optional<Image>& shown,
                         const Image& expected);

}  // namespace testing_support
