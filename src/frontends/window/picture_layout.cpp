#include "frontends/window/picture_layout.h"

#include <algorithm>

namespace frontends::window {

PictureLayout layoutPicture(int outputWidth, int outputHeight) {
  PictureLayout layout;
  if (outputWidth <= 0 || outputHeight <= 0) return layout;
  layout.scale = std::min(outputWidth / kFrameWidth, outputHeight / kFrameHeight);
  if (layout.scale >= 1) {
    layout.width = kFrameWidth * layout.scale;
    layout.height = kFrameHeight * layout.scale;
  } else if (outputWidth * 3 >= outputHeight * 4) {
    layout.height = outputHeight;
    layout.width = outputHeight * 4 / 3;
  } else {
    layout.width = outputWidth;
    layout.height = outputWidth * 3 / 4;
  }
  layout.x = (outputWidth - layout.width) / 2;
  layout.y = (outputHeight - layout.height) / 2;
  return layout;
}

}  // namespace frontends::window
