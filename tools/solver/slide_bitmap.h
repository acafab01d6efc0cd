// Monochrome slides for the slide viewer: a bitmap of ink and paper pixels, drawn with lines
// and isolines, written as a file of 16-bit little-endian words (the largest column index, the
// largest row index, then each row top first in maxColumn div 16 + 1 words, bit 0 leftmost).
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "solver/flow_parameters.h"
#include "solver/flow_solver.h"

namespace flow {

class SlideBitmap {
 public:
  SlideBitmap(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  bool ink(int x, int y) const;
  // Pixels outside the bitmap are ignored.
  void set(int x, int y);
  void fillRect(int x0, int y0, int x1, int y1);
  // Bresenham's line; a dashed line leaves out every other run of four pixels.
  void line(int x0, int y0, int x1, int y1, bool dashed = false);
  void writeWords(std::ostream& out) const;

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
  int dash_ = 0;
};

// Draws the vessel (a double frame at its aspect ratio, centred on the slide), the isolines of
// the field and the solid obstacles filled. Signed fields get levels at tenths of their largest
// magnitude, the negative ones dashed; the others tenths of their range.
void drawIsolines(SlideBitmap& slide, const Grid& f, double aspect,
                  const std::vector<Obstacle>& obstacles, bool signedLevels);

}  // namespace flow
