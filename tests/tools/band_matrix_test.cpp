#include "solver/band_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A band system whose diagonal is small, so that the factors need row exchanges: the solution
// matches the one chosen, and a singular matrix is told.
TEST(BandMatrix, SolvesWithRowExchangesAndTellsASingularMatrix) {
  const int n = 40, kl = 3, ku = 2;
  flow::BandMatrix A(n, kl, ku);
  std::vector<std::vector<double>> dense(n, std::vector<double>(n, 0.0));
  unsigned seed = 7;
  auto random = [&] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % 2001) / 1000.0 - 1.0;
  };
  for (int j = 0; j < n; ++j)
    for (int i = std::max(0, j - ku); i <= std::min(n - 1, j + kl); ++i)
      dense[i][j] = A.at(i, j) = i == j ? 1e-3 * random() : random();
  std::vector<double> x(n), b(n, 0.0);
  for (int i = 0; i < n; ++i) x[i] = std::sin(i + 1.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) b[i] += dense[i][j] * x[j];
  ASSERT_TRUE(A.factor());
  A.solve(b);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], x[i], 1e-9) << i;

  flow::BandMatrix S(4, 1, 1);
  S.at(0, 0) = 1;
  S.at(1, 0) = 2;
  S.at(0, 1) = 2;
  S.at(1, 1) = 4;  // rows 0 and 1 alike, and nothing else reaches column 1
  S.at(2, 2) = S.at(3, 3) = 1;
  EXPECT_FALSE(S.factor());
}

}  // namespace
