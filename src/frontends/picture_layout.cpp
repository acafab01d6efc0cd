#include "frontends/picture_layout.h"

#include <algorithm>
#include <cmath>

namespace frontends {

namespace {

// A whole multiple is kept when it is at least this share of the width that filling would
// give: a little border costs less than the slight softness of the sharp method.
constexpr double kWholeShare = 0.9;

// The largest 4:3 rectangle in width x height.
WindowSize fourThree(int width, int height) {
  if (width * 3 >= height * 4) return {height * 4 / 3, height};
  return {width, width * 3 / 4};
}

}  // namespace

const char* scalingName(Scaling scaling) {
  switch (scaling) {
    case Scaling::Whole:
      return "whole";
    case Scaling::Fill:
      return "fill";
    case Scaling::Auto:
      break;
  }
  return "auto";
}

Scaling scalingNamed(std::string_view name) {
  for (const Scaling scaling : {Scaling::Whole, Scaling::Fill})
    if (name == scalingName(scaling)) return scaling;
  return Scaling::Auto;
}

Scaling nextScaling(Scaling scaling) {
  switch (scaling) {
    case Scaling::Auto:
      return Scaling::Whole;
    case Scaling::Whole:
      return Scaling::Fill;
    case Scaling::Fill:
      break;
  }
  return Scaling::Auto;
}

PictureLayout layoutPicture(int width, int height, double pixelRatio, Scaling scaling) {
  PictureLayout layout;
  if (!(pixelRatio > 0)) pixelRatio = 1;
  const int outputWidth = static_cast<int>(std::floor(width * pixelRatio + 1e-6));
  const int outputHeight = static_cast<int>(std::floor(height * pixelRatio + 1e-6));
  if (outputWidth <= 0 || outputHeight <= 0) return layout;
  const int whole = std::min(outputWidth / kFrameWidth, outputHeight / kFrameHeight);
  const WindowSize fit = fourThree(outputWidth, outputHeight);
  const bool keepWhole =
      whole >= 1 && (scaling == Scaling::Whole ||
                     (scaling == Scaling::Auto && kFrameWidth * whole >= kWholeShare * fit.width));
  if (keepWhole || (whole >= 1 && fit.width == kFrameWidth * whole)) {
    layout.width = kFrameWidth * whole;
    layout.height = kFrameHeight * whole;
    layout.scale = whole;
    layout.method = ScaleMethod::Nearest;
  } else {
    layout.width = fit.width;
    layout.height = fit.height;
    if (whole >= 1) {
      // Each pixel repeated to the next whole multiple up, then smoothed down: even pixels
      // without blur.
      layout.scale = (fit.width + kFrameWidth - 1) / kFrameWidth;
      layout.method = ScaleMethod::Sharp;
    }
  }
  layout.x = (outputWidth - layout.width) / 2;
  layout.y = (outputHeight - layout.height) / 2;
  return layout;
}

WindowSize firstWindowSize(int usableWidth, int usableHeight, int frameWidth, int frameHeight,
                           Scaling scaling) {
  const PictureLayout layout = layoutPicture(usableWidth - std::max(frameWidth, 0),
                                             usableHeight - std::max(frameHeight, 0), 1, scaling);
  if (layout.width < kFrameWidth / 4) return {kFrameWidth / 4, kFrameHeight / 4};
  return {layout.width, layout.height};
}

}  // namespace frontends
