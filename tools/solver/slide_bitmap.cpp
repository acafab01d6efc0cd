/*
 * Draws a field as isolines into a one-bit picture and writes that picture as 16-bit words.
 * drawIsolines fits the vessel onto the slide, refines the field, and has contour trace each level
 * cell by cell with short lines; obstacles and the frame go on top. Drawing ends up in set(),
 * which clips, so callers may pass coordinates outside the slide. Ink is only ever added, so the
 * order of drawing matters just for the dash pattern.
 */
#include "solver/slide_bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace flow {

// At least one pixel each way, so the largest indices in the file cannot be negative.
SlideBitmap::SlideBitmap(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(std::size_t(width_) * height_, 0) {}

bool SlideBitmap::ink(int x, int y) const {
  return x >= 0 && y >= 0 && x < width_ && y < height_ && pixels_[std::size_t(y) * width_ + x];
}

void SlideBitmap::set(int x, int y) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[std::size_t(y) * width_ + x] = 1;
}

void SlideBitmap::fillRect(int x0, int y0, int x1, int y1) {
  for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) set(x, y);
}

void SlideBitmap::line(int x0, int y0, int x1, int y1, bool dashed) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    // dash_ runs on from call to call, so an isoline made of segments a few pixels long still
    // shows dashes: counts 0 to 3 are drawn, 4 to 7 left out. Solid lines advance it too.
    if (!dashed || (dash_ / 4) % 2 == 0) set(x0, y0);
    ++dash_;
    // Tested after the pixel is set, so a line of zero length still marks one point.
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * error;
    // dy is negative. Both tests use the same e2, so one pass may step in x and y together, which
    // makes a diagonal move.
    if (e2 >= dy) error += dy, x0 += sx;
    if (e2 <= dx) error += dx, y0 += sy;
  }
}

void SlideBitmap::writeWords(std::ostream& out) const {
  // Low byte first, whatever the byte order of the machine.
  auto word = [&](unsigned w) {
    out.put(char(w & 0xFF));
    out.put(char((w >> 8) & 0xFF));
  };
  const int maxColumn = width_ - 1, maxRow = height_ - 1;
  word(unsigned(maxColumn));
  word(unsigned(maxRow));
  // A width of 304 gives maxColumn 303 and 303 / 16 + 1 = 19 words.
  const int words = maxColumn / 16 + 1;
  for (int y = 0; y <= maxRow; ++y)
    for (int k = 0; k < words; ++k) {
      unsigned w = 0;
      for (int bit = 0; bit < 16; ++bit)
        if (ink(16 * k + bit, y)) w |= 1u << bit;
      word(w);
    }
}

namespace {

// Maps vessel coordinates to pixels: x runs from 0 to aspect, y from 0 to 1 upwards, while pixel
// rows count downwards.
struct Frame {
  double x0, y0, w, h;  // pixel box of the vessel
  double aspect;
  double px(double x) const { return x0 + x / aspect * w; }
  double py(double y) const { return y0 + (1 - y) * h; }
};

// The field resampled bilinearly on a finer grid, so the isolines bend smoothly.
Grid refine(const Grid& f, int factor) {
  const int nx = (f.nx() - 1) * factor + 1, ny = (f.ny() - 1) * factor + 1;
  Grid g(nx, ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // The last node has no cell to its right, so it uses the one before with weight 1. With 5
      // nodes and factor 4, i = 16 gives ci = 3 and s = 1. The field needs two nodes each way.
      const int ci = std::min(i / factor, f.nx() - 2), cj = std::min(j / factor, f.ny() - 2);
      const double s = double(i) / factor - ci, t = double(j) / factor - cj;
      g(i, j) = (1 - s) * (1 - t) * f(ci, cj) + s * (1 - t) * f(ci + 1, cj) +
                (1 - s) * t * f(ci, cj + 1) + s * t * f(ci + 1, cj + 1);
    }
  return g;
}

void contour(SlideBitmap& slide, const Grid& g, const Frame& frame, double level, bool dashed) {
  const double sx = frame.aspect / (g.nx() - 1), sy = 1.0 / (g.ny() - 1);
  auto draw = [&](double xa, double ya, double xb, double yb) {
    slide.line(int(std::lround(frame.px(xa))), int(std::lround(frame.py(ya))),
               int(std::lround(frame.px(xb))), int(std::lround(frame.py(yb))), dashed);
  };
  for (int j = 0; j + 1 < g.ny(); ++j)
    for (int i = 0; i + 1 < g.nx(); ++i) {
      // Corners counter-clockwise from the bottom left; edge k joins corner k and k + 1.
      const double v[4] = {g(i, j), g(i + 1, j), g(i + 1, j + 1), g(i, j + 1)};
      const double cx[4] = {i * sx, (i + 1) * sx, (i + 1) * sx, i * sx};
      const double cy[4] = {j * sy, j * sy, (j + 1) * sy, (j + 1) * sy};
      double ex[4], ey[4];
      bool cut[4];
      for (int k = 0; k < 4; ++k) {
        const int m = (k + 1) % 4;
        // A corner exactly on the level counts as above it. So a cell has 0, 2 or 4 cut edges, and
        // the two values at a cut edge differ, which keeps the division below from meeting zero.
        cut[k] = (v[k] < level) != (v[m] < level);
        if (cut[k]) {
          const double s = (level - v[k]) / (v[m] - v[k]);
          ex[k] = cx[k] + s * (cx[m] - cx[k]);
          ey[k] = cy[k] + s * (cy[m] - cy[k]);
        }
      }
      const int n = cut[0] + cut[1] + cut[2] + cut[3];
      if (n == 2) {
        int a = -1, b = -1;
        for (int k = 0; k < 4; ++k)
          if (cut[k]) (a < 0 ? a : b) = k;
        draw(ex[a], ey[a], ex[b], ey[b]);
      } else if (n == 4) {
        // A saddle: the mean of the corners decides which corners the isolines cut off.
        const bool centreBelow = (v[0] + v[1] + v[2] + v[3]) / 4 < level;
        // At a saddle corners 0 and 2 lie on one side, 1 and 3 on the other. If the centre sides
        // with corner 0, then 0 and 2 are joined through it and the lines cut off corners 1 and 3;
        // otherwise they cut off 0 and 2.
        if (centreBelow == (v[0] < level)) {
          draw(ex[0], ey[0], ex[1], ey[1]);
          draw(ex[2], ey[2], ex[3], ey[3]);
        } else {
          draw(ex[3], ey[3], ex[0], ey[0]);
          draw(ex[1], ey[1], ex[2], ey[2]);
        }
      }
    }
}

}  // namespace

void drawIsolines(SlideBitmap& slide, const Grid& f, double aspect,
                  const std::vector<Obstacle>& obstacles, bool signedLevels) {
  const double margin = 6;
  const double room_w = slide.width() - 2 * margin, room_h = slide.height() - 2 * margin;
  // Pixels per unit of height, the largest that fits both ways. Aspect 2 on 304 x 250 leaves room
  // for 292 x 238, so the scale is 146 and the frame 292 x 146.
  const double scale = std::min(room_w / aspect, room_h);
  Frame frame{0, 0, aspect * scale, scale, aspect};
  frame.x0 = std::floor((slide.width() - frame.w) / 2);
  frame.y0 = std::floor((slide.height() - frame.h) / 2);

  double lo = f(0, 0), hi = f(0, 0), big = 0;
  for (int j = 0; j < f.ny(); ++j)
    for (int i = 0; i < f.nx(); ++i) {
      lo = std::min(lo, f(i, j));
      hi = std::max(hi, f(i, j));
      big = std::max(big, std::abs(f(i, j)));
    }
  const Grid g = refine(f, 4);
  for (int k = 1; k <= 9; ++k) {
    if (signedLevels) {
      if (big <= 0) break;
      // With a largest magnitude of 2, k = 3 gives the levels 0.6 and -0.6; a level outside the
      // field's range is passed over.
      for (double level : {big * k / 10, -big * k / 10})
        if (level > lo && level < hi) contour(slide, g, frame, level, level < 0);
    } else if (hi > lo) {
      contour(slide, g, frame, lo + (hi - lo) * k / 10, false);
    }
  }
  // Filled after the isolines, so lines through a solid disappear under it. The corners are first
  // limited to the vessel.
  for (const auto& o : obstacles)
    slide.fillRect(int(std::lround(frame.px(std::max(0.0, o.x0)))),
                   int(std::lround(frame.py(std::min(1.0, o.y1)))),
                   int(std::lround(frame.px(std::min(aspect, o.x1)))),
                   int(std::lround(frame.py(std::max(0.0, o.y0)))));
  const int x0 = int(frame.x0), y0 = int(frame.y0);
  const int x1 = int(std::lround(frame.x0 + frame.w)), y1 = int(std::lround(frame.y0 + frame.h));
  // The second round lies one pixel further out, which doubles the frame without covering more of
  // the inside.
  for (int d = 0; d < 2; ++d) {
    slide.line(x0 - d, y0 - d, x1 + d, y0 - d);
    slide.line(x1 + d, y0 - d, x1 + d, y1 + d);
    slide.line(x1 + d, y1 + d, x0 - d, y1 + d);
    slide.line(x0 - d, y1 + d, x0 - d, y0 - d);
  }
}

}  // namespace flow
