// The graphics screen behind the BGI operations the programs call: a framebuffer of colour
// indices (640 x 480 after detection), with lines, pixels and 8 x 8 text in code page 866.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/color.h"

namespace dos {

// BGI constants the programs use.
enum GraphDriver : int { Detect = 0, CGA = 1, EGA = 3, VGA = 9 };
enum GraphMode : int { VGALo = 0, VGAMed = 1, VGAHi = 2 };
enum GraphError : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grInvalidMode = -10
};
enum TextFont : int { DefaultFont = 0 };
enum TextDirection : int { HorizDir = 0 };

// The standard 16-colour palette as 0xRRGGBB.
extern const std::uint32_t kPaletteRgb[16];

class Graphics {
 public:
  // hardwarePresent false makes every InitGraph fail with grNotDetected.
  explicit Graphics(bool hardwarePresent = true);

  // Driver 0 detects VGA and writes back VGA / VGAHi; on failure driver receives the error
  // code. The driver directory is not needed: the drivers are built in.
  void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view driverDirectory);
  // The last error code, then 0.
  int GraphResult();
  // Back to the text screen.
  void CloseGraph();

  int GetMaxX() const { return width_ - 1; }
  int GetMaxY() const { return height_ - 1; }
  void GetAspectRatio(std::uint16_t& xasp, std::uint16_t& yasp) const;

  void SetColor(int color);
  // From now on every pixel of colour 0, undrawn ones included, shows in this colour.
  void SetBkColor(int color);
  int GetBkColor() const { return bkColor_; }
  void PutPixel(int x, int y, int color);
  int GetPixel(int x, int y) const;
  // Both ends included; the position is unchanged.
  void Line(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  int GetX() const { return posX_; }
  int GetY() const { return posY_; }
  // Code page 866 text in the 8 x 8 font times the size, top-left at the position, which
  // then moves right by the text's width.
  void OutText(std::string_view text);
  void OutTextXY(int x, int y, std::string_view text);
  void SetTextStyle(int font, int direction, int size);
  int TextWidth(std::string_view text) const { return static_cast<int>(text.size()) * 8 * size_; }

  // True between a successful InitGraph and CloseGraph.
  bool active() const { return active_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The colour a person sees at (x, y): colour 0 shows as the background colour.
  int visibleColor(int x, int y) const;
  // The framebuffer's colour indices (0-15), width() x height(), row by row; colour 0 shows as
  // GetBkColor().
  const std::vector<std::uint8_t>& colorIndices() const { return pixels_; }
  // The colours a person sees (0-15), width() x height(), row by row: the framebuffer with
  // colour 0 as GetBkColor().
  std::vector<std::uint8_t> visibleColors() const;
  // The picture as a person sees it, 8-bit RGB, row by row.
  std::vector<std::uint8_t> visibleRgb() const;
  // Bumped on every change, so a frontend can tell whether to redraw.
  std::uint64_t version() const { return version_; }

  // A text written with OutText or OutTextXY: top-left, size, colour and code page 866 bytes.
  struct Text {
    int x = 0, y = 0, size = 1, color = 0;
    std::string bytes;
    bool operator==(const Text&) const = default;
  };
  // The texts written since InitGraph whose pixels still stand as they were written (not
  // drawn over since), in the order written: a display whose cells are coarser than the 8 x 8
  // font shows them as characters.
  std::vector<Text> visibleTexts() const;

 private:
  void drawChar(int x, int y, std::uint8_t ch);
  // How many of the text's pixels show its colour, of how many it set.
  std::pair<int, int> standingPixels(const Text& text) const;

  bool hardwarePresent_;
  bool active_ = false;
  int width_ = 640, height_ = 480;
  std::vector<std::uint8_t> pixels_;
  int result_ = grOk;
  int color_ = White;
  int bkColor_ = Black;
  int posX_ = 0, posY_ = 0;
  int size_ = 1;
  std::uint64_t version_ = 0;
  std::vector<Text> texts_;
};

}  // namespace dos
