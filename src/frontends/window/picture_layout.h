// Where the picture goes in the window: the 4:3 shape of the monitor whatever the window's
// size, scaled by a whole number where that fits, centred with black borders.
#pragma once

namespace frontends::window {

// The monitor at scale 1: the graphics screen fills it pixel for pixel, the 640 x 400 text
// screen is stretched to it as a VGA monitor did.
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

struct PictureLayout {
  int x = 0, y = 0, width = 0, height = 0;
  // The whole-number scale of the 640 x 480 frame; 0 when the window is too small for scale 1
  // and the picture is shrunk to the largest 4:3 rectangle that fits.
  int scale = 0;
  bool operator==(const PictureLayout&) const = default;
};

// The picture's rectangle in a drawable area of this many pixels.
PictureLayout layoutPicture(int outputWidth, int outputHeight);

}  // namespace frontends::window
