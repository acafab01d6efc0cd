#include "fields/field_grid.h"

#include <algorithm>
#include <cmath>

namespace {

// The lower of the two grid lines around position x (1-based) on a line of n points.
int lowerLine(double x, int n) {
  const double t = std::trunc(x);
  int line = !(t > -1) ? -1 : t > FieldGrid::kSize ? FieldGrid::kSize : static_cast<int>(t);
  if (line == n) line = n - 1;
  if (line == 0) line = 1;
  // Sizes below 1 (a header without a grid) would reach outside the array.
  return std::clamp(line, 1, FieldGrid::kSize - 1);
}

}  // namespace

double sampleField(const FieldGrid& g, int NN, int MM, double u, double v) {
  const double x = u * (NN - 1) + 1;
  const int c = lowerLine(x, NN), c1 = c + 1;
  const double y = v * (MM - 1) + 1;
  const int r = lowerLine(y, MM), r1 = r + 1;
  const double upper = g(r, c) * (c1 - x) + g(r, c1) * (x - c);
  const double lower = g(r1, c) * (c1 - x) + g(r1, c1) * (x - c);
  return upper * (r1 - y) + lower * (y - r);
}
