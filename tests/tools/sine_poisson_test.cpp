#include "solver/sine_poisson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "solver/worker_pool.h"

namespace {

// The solve is exact for the 5-point Laplacian: put back into it, psi gives w at every inner
// node to rounding, on grids with odd and even inner counts, unequal spacings, and a row too
// short for one block of the transform. Threads share the rows and change no bit.
TEST(SinePoisson, SolvesTheDiscreteDirichletProblemExactly) {
  struct Case {
    int nx, ny;
    double width;
  } cases[] = {{3, 3, 1}, {5, 8, 1}, {8, 5, 2}, {61, 61, 1}, {40, 23, 0.5}, {100, 35, 3}};
  std::mt19937 random(29);
  std::uniform_real_distribution<double> value(-100, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nx << " x " << c.ny);
    const double hx = c.width / (c.nx - 1), hy = 1.0 / (c.ny - 1);
    const std::size_t nodes = std::size_t(c.nx) * c.ny;
    std::vector<double> w(nodes), psi(nodes, 7.0), shared(nodes, 7.0);
    for (double& x : w) x = value(random);
    flow::SinePoisson solver(c.nx, c.ny, hx, hy);
    solver.solve(w.data(), psi.data());
    flow::WorkerPool pool(3);
    solver.solve(w.data(), shared.data(), &pool);
    EXPECT_EQ(psi, shared);
    auto at = [&](int i, int j) {
      const bool wall = i == 0 || j == 0 || i == c.nx - 1 || j == c.ny - 1;
      return wall ? 0.0 : psi[std::size_t(j) * c.nx + i];
    };
    double worst = 0;
    for (int j = 0; j < c.ny; ++j)
      for (int i = 0; i < c.nx; ++i) {
        const double x = psi[std::size_t(j) * c.nx + i];
        if (i == 0 || j == 0 || i == c.nx - 1 || j == c.ny - 1) {
          EXPECT_EQ(x, 7.0) << "wall node " << i << "," << j << " written";
          continue;
        }
        const double lap = (at(i - 1, j) - 2 * x + at(i + 1, j)) / (hx * hx) +
                           (at(i, j - 1) - 2 * x + at(i, j + 1)) / (hy * hy);
        worst = std::max(worst, std::abs(-lap - w[std::size_t(j) * c.nx + i]));
      }
    EXPECT_LT(worst, 1e-9 * 100);
  }
}

}  // namespace
