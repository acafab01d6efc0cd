// Where the picture goes in the window: the 4:3 shape of the monitor whatever the window's
// size, scaled by a whole number where that fits (or filling the window, when asked), centred
// with black borders; and the window's first size.
#pragma once

namespace frontends::window {

// The monitor at scale 1: the graphics screen fills it pixel for pixel, the 640 x 400 text
// screen is stretched to it as a VGA monitor did.
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

struct PictureLayout {
  int x = 0, y = 0, width = 0, height = 0;
  // The whole-number scale of the 640 x 480 frame that is drawn sharp; the rectangle is that
  // frame exactly, or (fill) the frame at this scale smoothed down to the rectangle. 0 when
  // the window is too small for scale 1 and the picture is shrunk to the largest 4:3
  // rectangle that fits.
  int scale = 0;
  bool operator==(const PictureLayout&) const = default;
};

// The picture's rectangle in a drawable area of this many pixels: by whole multiples, or
// (fill) the largest 4:3 rectangle.
PictureLayout layoutPicture(int outputWidth, int outputHeight, bool fill = false);

struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The window's first size for a desktop area of usable pixels whose window frames take
// frameWidth across and frameHeight down: the largest whole multiple of 640 x 480 that fits
// with its frame, else the largest 4:3 size that does (never under a quarter of the frame).
WindowSize firstWindowSize(int usableWidth, int usableHeight, int frameWidth, int frameHeight);

}  // namespace frontends::window
