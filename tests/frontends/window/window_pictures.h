// The pictures a window should show, made the plain way from what the machine or a snapshot
// holds (the font glyphs and the 16 colours), and their comparison with a screenshot.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "x_server.h"

namespace dos {
class Graphics;
}

namespace window_testing {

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

}  // namespace window_testing
