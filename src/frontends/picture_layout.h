// Where the 4:3 picture of the monitor goes in the space a display has (a window, a page),
// and how it is scaled there with crisp pixels: by a whole multiple where that fills most of
// the space, else to fit by the sharp method (each pixel repeated to the next whole multiple,
// then smoothed down), so no pixel is blurred across more than one output pixel.
#pragma once

#include <string_view>

namespace frontends {

// The monitor at scale 1: the graphics screen fills it pixel for pixel, the 640 x 400 text
// screen is stretched to it as a VGA monitor did.
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

// How a display scales its picture: the largest whole multiple where it fills most of the
// space, else filling it (Auto); whole multiples only, with black borders (Whole); or always
// the largest 4:3 picture that fits (Fill).
enum class Scaling { Auto, Whole, Fill };

// "auto", "whole", "fill": as options and titles name them.
const char* scalingName(Scaling scaling);
// The scaling of that name; Auto for any other.
Scaling scalingNamed(std::string_view name);
// The choice after this one, in the order above (F10 in the window).
Scaling nextScaling(Scaling scaling);

enum class ScaleMethod {
  Nearest,  // the frame at a whole multiple, each pixel a square of scale x scale
  Sharp,    // the frame at `scale` with nearest pixels, then smoothed down to the rectangle
  Smooth,   // a space smaller than the frame: smoothed down from scale 1
};

struct PictureLayout {
  // The picture's rectangle in device pixels, centred in the space.
  int x = 0, y = 0, width = 0, height = 0;
  // The whole multiple of the 640 x 480 frame drawn with nearest pixels (0 with Smooth).
  int scale = 0;
  ScaleMethod method = ScaleMethod::Smooth;
  bool operator==(const PictureLayout&) const = default;
};

// The picture in a space of width x height logical pixels with pixelRatio device pixels to
// each (a browser's devicePixelRatio; 1 for a window, whose size is given in device pixels).
PictureLayout layoutPicture(int width, int height, double pixelRatio, Scaling scaling);

struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The window's first size for a desktop area of usable pixels whose window frames take
// frameWidth across and frameHeight down: the picture's size in the space that is left (so a
// 1280 x 1024 desktop with a title bar gets a picture near 1280 wide, not 640), never under
// a quarter of the frame.
WindowSize firstWindowSize(int usableWidth, int usableHeight, int frameWidth, int frameHeight,
                           Scaling scaling);

}  // namespace frontends
