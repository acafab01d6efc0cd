#include "fields/field_grid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// g(r, c) = 10 r + c, so every element is told apart.
FieldGrid numbered() {
  FieldGrid g;
  for (int r = 1; r <= FieldGrid::kSize; ++r)
    for (int c = 1; c <= FieldGrid::kSize; ++c) g(r, c) = 10 * r + c;
  return g;
}

struct SampleCase {
  int NN, MM;
  double u, v, expected;
  const char* what;
};

TEST(SampleField, CornersClampsAndSingleLines) {
  const FieldGrid g = numbered();
  const SampleCase cases[] = {
      {3, 3, 0, 0, 11, "(0, 0) is g[1][1]"},
      {3, 3, 1, 1, 33, "(1, 1) is g[MM][NN]"},
      {5, 4, 1, 1, 45, "(1, 1) on 5 x 4"},
      {3, 3, 0.5, 0, 12, "(0.5, 0) with NN = 3 is g[1][2]"},
      {3, 3, 0.25, 0.75, 26.5, "bilinear: x = 1.5, y = 2.5"},
      {31, 31, 1, 1, 341, "the largest grid at its far corner"},
      {1, 3, 0.7, 0.5, 21, "NN = 1: column 2 has weight 0"},
      {3, 1, 0.5, 0.9, 12, "MM = 1: row 2 has weight 0"},
      {1, 1, 1, 1, 11, "NN = MM = 1"},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(sampleField(g, c.NN, c.MM, c.u, c.v), c.expected) << c.what;
}

TEST(SampleField, SizesBelowOneStayInsideTheGrid) {
  // A header without a grid (NN or MM of 0 or below) must not read outside the array.
  const FieldGrid g = numbered();
  for (int n : {0, -1, -30000})
    for (double u : {0.0, 0.5, 1.0}) {
      const double s = sampleField(g, n, n, u, u);
      EXPECT_TRUE(std::isfinite(s)) << n << " " << u;
    }
}

}  // namespace
