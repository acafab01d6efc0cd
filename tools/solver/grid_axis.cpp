/*
 * Lays out the nodes of one axis, then derives the gaps between them and from those the difference
 * weights. Each stage reads the one before, so x must be final before the gaps are taken. At least
 * three nodes are needed, as the wall weights reach two nodes inwards.
 */
#include "solver/grid_axis.h"

#include <cmath>
#include <numbers>

namespace flow {

namespace {

// The derivative at 0 of the parabola through (0, f0), (a, f1), (b, f2).
void wallWeights(double a, double b, double w[3]) {
  w[0] = -(a + b) / (a * b);
  w[1] = b / (a * (b - a));
  w[2] = -a / (b * (b - a));
}

}  // namespace

GridAxis::GridAxis(int count, double length, double stretch)
    : n(count),
      even(stretch == 0),
      x(count),
      d1m(count),
      d1c(count),
      d1p(count),
      d2m(count),
      d2c(count),
      d2p(count),
      hm(count),
      hp(count) {
  const double h = length / (n - 1);
  for (int i = 0; i < n; ++i) {
    const double s = double(i) / (n - 1);
    x[i] =
        stretch == 0
            ? i * h
            : length * (s - stretch * std::sin(2 * std::numbers::pi * s) / (2 * std::numbers::pi));
  }
  // The formulas can miss length by a rounding error.
  x[n - 1] = length;
  for (int i = 0; i < n; ++i) {
    hm[i] = i > 0 ? x[i] - x[i - 1] : 0;
    hp[i] = i < n - 1 ? x[i + 1] - x[i] : 0;
  }
  for (int i = 1; i < n - 1; ++i) {
    const double a = hm[i], b = hp[i];
    if (stretch == 0) {
      // The classic formulas, to the last bit.
      d1m[i] = -1 / (2 * h), d1c[i] = 0, d1p[i] = 1 / (2 * h);
      d2m[i] = 1 / (h * h), d2c[i] = -2 / (h * h), d2p[i] = 1 / (h * h);
      continue;
    }
    // With a = 1 and b = 2 the first-derivative weights are -2/3, 1/2 and 1/6; they add up to 0,
    // so a constant field has no slope.
    d1m[i] = -b / (a * (a + b));
    d1c[i] = (b - a) / (a * b);
    d1p[i] = a / (b * (a + b));
    d2m[i] = 2 / (a * (a + b));
    d2c[i] = -2 / (a * b);
    d2p[i] = 2 / (b * (a + b));
  }
  wallWeights(x[1] - x[0], x[2] - x[0], low);
  // Both distances count inwards from the far wall, so this derivative points against x.
  wallWeights(x[n - 1] - x[n - 2], x[n - 1] - x[n - 3], high);
  lowGap = x[1] - x[0];
  highGap = x[n - 1] - x[n - 2];
}

}  // namespace flow
