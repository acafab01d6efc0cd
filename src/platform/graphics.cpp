/*
 * Keeps the picture as one colour index per pixel, row by row, and turns it into visible colours
 * only when asked. After InitGraph has sized and cleared the buffer, lines and characters reach it
 * through PutPixel, which clips to the screen and bumps the version. Texts are also recorded
 * beside the pixels, and visibleTexts compares the two to tell which can still be read. The
 * background colour is applied on reading, so changing it leaves the stored indices alone.
 */
#include "platform/graphics.h"

#include <cstdlib>

#include "platform/fonts.h"

namespace dos {

const std::uint32_t kPaletteRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                       0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

namespace {
// Height of each built-in mode: VGA modes 0-2 and EGA modes 0-1 (all 640 wide, 16 colours).
int modeHeight(int driver, int mode) {
  if (driver == VGA && mode >= 0 && mode <= 2) return mode == 0 ? 200 : mode == 1 ? 350 : 480;
  if (driver == EGA && mode >= 0 && mode <= 1) return mode == 0 ? 200 : 350;
  return 0;
}
}  // namespace

Graphics::Graphics(bool hardwarePresent) : hardwarePresent_(hardwarePresent) {}

void Graphics::InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view) {
  int error = grOk;
  int d = driver, m = mode;
  // The first failing test decides the code: driver 11 gives grInvalidDriver, CGA (1) gives
  // grFileNotFound, VGA with mode 3 gives grInvalidMode. Missing hardware comes before them all,
  // even before detection.
  if (!hardwarePresent_) {
    error = grNotDetected;
  } else if (d == Detect) {
    d = VGA;
    m = VGAHi;
  } else if (d < 0 || d > 10) {
    error = grInvalidDriver;
  } else if (d != VGA && d != EGA) {
    error = grFileNotFound;  // only the EGA/VGA driver is built in
  } else if (modeHeight(d, m) == 0) {
    error = grInvalidMode;
  }
  // On failure mode, the picture and active_ stay as they were; only driver and the kept result
  // change.
  if (error != grOk) {
    result_ = error;
    driver = static_cast<std::int16_t>(error);
    return;
  }
  driver = static_cast<std::int16_t>(d);
  mode = static_cast<std::int16_t>(m);
  width_ = 640;
  height_ = modeHeight(d, m);
  // assign also overwrites an earlier picture, so a second InitGraph starts from colour 0
  // everywhere.
  pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
  active_ = true;
  result_ = grOk;
  color_ = 15;
  bkColor_ = 0;
  posX_ = posY_ = 0;
  size_ = 1;
  texts_.clear();
  ++version_;
}

int Graphics::GraphResult() {
  const int r = result_;
  result_ = grOk;
  return r;
}

void Graphics::CloseGraph() {
  // The pixels are kept, but with active_ false GetPixel gives 0 and drawing does nothing.
  if (!active_) return;
  active_ = false;
  ++version_;
}

void Graphics::GetAspectRatio(std::uint16_t& xasp, std::uint16_t& yasp) const {
  // 4:3 monitor: square pixels at 480 lines.
  yasp = 10000;
  xasp = static_cast<std::uint16_t>(height_ * 10000L * 4 / (width_ * 3L));
}

void Graphics::SetColor(int color) {
  color_ = color & 15;
}

void Graphics::SetBkColor(int color) {
  bkColor_ = color & 15;
  // No stored pixel changes, yet those of colour 0 now look different, so a redraw is due.
  ++version_;
}

void Graphics::PutPixel(int x, int y, int color) {
  if (!active_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = static_cast<std::uint8_t>(color & 15);
  ++version_;
}

int Graphics::GetPixel(int x, int y) const {
  if (!active_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Graphics::Line(int x1, int y1, int x2, int y2) {
  // Bresenham's algorithm with dy held negative, so one err serves all directions. From (0,0) to
  // (3,1) err starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    PutPixel(x1, y1, color_);
    // Tested after drawing, so a line whose ends coincide still sets one pixel.
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Graphics::MoveTo(int x, int y) {
  posX_ = x;
  posY_ = y;
}

void Graphics::drawChar(int x, int y, std::uint8_t ch) {
  for (int row = 0; row < 8; ++row) {
    const std::uint8_t bits = kFont8x8[ch][row];
    for (int col = 0; col < 8; ++col) {
      // Clear bits are skipped, not painted, so what lay under the character shows between its
      // strokes.
      if (!(bits & (0x80 >> col))) continue;
      for (int sy = 0; sy < size_; ++sy)
        for (int sx = 0; sx < size_; ++sx)
          PutPixel(x + col * size_ + sx, y + row * size_ + sy, color_);
    }
  }
}

void Graphics::OutTextXY(int x, int y, std::string_view text) {
  if (!active_) return;
  const int startX = x;
  for (char c : text) {
    drawChar(x, y, static_cast<std::uint8_t>(c));
    x += 8 * size_;
  }
  if (text.empty()) return;
  // A text written again at its place (a count going up) replaces the one there; the oldest
  // go once there are very many, which a screen cannot show anyway.
  constexpr std::size_t kMostTexts = 2048;
  // Colour and content are not compared, and the new record goes to the end of the order.
  std::erase_if(texts_,
                [&](const Text& t) { return t.x == startX && t.y == y && t.size == size_; });
  if (texts_.size() >= kMostTexts) texts_.erase(texts_.begin());
  texts_.push_back({startX, y, size_, color_, std::string(text)});
}

std::pair<int, int> Graphics::standingPixels(const Text& text) const {
  int standing = 0, set = 0;
  for (std::size_t i = 0; i < text.bytes.size(); ++i) {
    const int left = text.x + static_cast<int>(i) * 8 * text.size;
    const auto ch = static_cast<std::uint8_t>(text.bytes[i]);
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        if (!(kFont8x8[ch][row] & (0x80 >> col))) continue;
        // One pixel of each square of a larger size tells.
        const int x = left + col * text.size, y = text.y + row * text.size;
        // Pixels beyond the edge count neither as set nor as standing, so a clipped text is judged
        // by its part on the screen.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
        ++set;
        standing += pixels_[static_cast<std::size_t>(y) * width_ + x] == text.color;
      }
  }
  return {standing, set};
}

std::vector<Graphics::Text> Graphics::visibleTexts() const {
  std::vector<Text> visible;
  if (!active_) return visible;
  for (const Text& text : texts_) {
    // Three quarters must stand: of 40 set pixels 30 are enough, 29 are not. A text with no set
    // pixel on the screen is left out.
    const auto [standing, set] = standingPixels(text);
    // A text partly drawn over still reads; one mostly gone does not.
    if (set > 0 && standing * 4 >= set * 3) visible.push_back(text);
  }
  return visible;
}

void Graphics::OutText(std::string_view text) {
  OutTextXY(posX_, posY_, text);
  posX_ += TextWidth(text);
}

void Graphics::SetTextStyle(int, int, int size) {
  // Size is held to 1 to 10; font and direction are ignored.
  size_ = size < 1 ? 1 : size > 10 ? 10 : size;
}

int Graphics::visibleColor(int x, int y) const {
  const int c = GetPixel(x, y);
  return c == 0 ? bkColor_ : c;
}

std::vector<std::uint8_t> Graphics::visibleColors() const {
  const auto background = static_cast<std::uint8_t>(bkColor_);
  std::vector<std::uint8_t> colors(static_cast<std::size_t>(width_) * height_, background);
  // Before the first InitGraph pixels_ is empty though the size is already 640 x 480; this test
  // keeps the loop from indexing it.
  if (active_)
    for (std::size_t i = 0; i < colors.size(); ++i)
      if (pixels_[i] != 0) colors[i] = pixels_[i];
  return colors;
}

std::vector<std::uint8_t> Graphics::visibleRgb() const {
  const std::vector<std::uint8_t> colors = visibleColors();
  std::vector<std::uint8_t> rgb(colors.size() * 3);
  std::size_t i = 0;
  for (const std::uint8_t color : colors) {
    const std::uint32_t c = kPaletteRgb[color];
    rgb[i++] = static_cast<std::uint8_t>(c >> 16);
    rgb[i++] = static_cast<std::uint8_t>(c >> 8);
    rgb[i++] = static_cast<std::uint8_t>(c);
  }
  return rgb;
}

}  // namespace dos
