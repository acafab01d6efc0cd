// A field of one quantity on the solver's grid, scaled to 0..1, and its bilinear sampling.
#pragma once

#include <array>
#include <cstddef>

// Rows 1..31 (the MM direction) by columns 1..31 (the NN direction), 1-based.
struct FieldGrid {
  static constexpr int kSize = 31;

  double& operator()(int row, int column) { return values[index(row, column)]; }
  double operator()(int row, int column) const { return values[index(row, column)]; }
  bool operator==(const FieldGrid&) const = default;

  std::array<double, kSize * kSize> values{};

 private:
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>(row - 1) * kSize + static_cast<std::size_t>(column - 1);
  }
};

// The bilinear value at (u, v) of the unit square: u across the columns (0 = column 1,
// 1 = column NN), v down the rows (0 = row 1, 1 = row MM). With NN (or MM) of 1 the second
// column (row) gets the weight 0.
double sampleField(const FieldGrid& grid, int NN, int MM, double u, double v);
