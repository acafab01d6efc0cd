/*
 * Fits the 4:3 picture into a pixel area with integer arithmetic. Whole multiples of the 640 x 480
 * frame are tried first; the largest 4:3 rectangle serves when none fits or filling is asked.
 */
#include "frontends/window/picture_layout.h"

#include <algorithm>

namespace frontends::window {

namespace {

// The largest 4:3 rectangle in width x height.
WindowSize fourThree(int width, int height) {
  if (width * 3 >= height * 4) return {height * 4 / 3, height};
  return {width, width * 3 / 4};
}

}  // namespace

PictureLayout layoutPicture(int outputWidth, int outputHeight, bool fill) {
  PictureLayout layout;
  if (outputWidth <= 0 || outputHeight <= 0) return layout;
  layout.scale = std::min(outputWidth / kFrameWidth, outputHeight / kFrameHeight);
  if (layout.scale >= 1 && !fill) {
    layout.width = kFrameWidth * layout.scale;
    layout.height = kFrameHeight * layout.scale;
  } else {
    // For 1000 x 800 filled this gives 1000 x 750, and scale rises from 1 to (1000 + 639) / 640 =
    // 2; for 600 x 480 it gives 600 x 450 and scale stays 0.
    const WindowSize size = fourThree(outputWidth, outputHeight);
    layout.width = size.width;
    layout.height = size.height;
    // Filling, the frame is drawn sharp at the next whole scale up and smoothed down from
    // there: even pixels without blur.
    if (layout.scale >= 1 && layout.width != kFrameWidth * layout.scale)
      layout.scale = (layout.width + kFrameWidth - 1) / kFrameWidth;
  }
  layout.x = (outputWidth - layout.width) / 2;
  layout.y = (outputHeight - layout.height) / 2;
  return layout;
}

WindowSize firstWindowSize(int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
  const int width = usableWidth - std::max(frameWidth, 0);
  const int height = usableHeight - std::max(frameHeight, 0);
  const int scale = std::min(width / kFrameWidth, height / kFrameHeight);
  if (scale >= 1) return {kFrameWidth * scale, kFrameHeight * scale};
  const WindowSize size = fourThree(width, height);
  // Also catches window frames larger than the usable area, where width or height is negative and
  // so is size.width.
  if (size.width < kFrameWidth / 4) return {kFrameWidth / 4, kFrameHeight / 4};
  return size;
}

}  // namespace frontends::window
