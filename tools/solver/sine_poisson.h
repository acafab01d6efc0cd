// The Dirichlet problem of the 5-point Laplacian on a uniform grid, -lap(psi) = w inside and
// psi = 0 on the walls, solved directly: sine series along x (the exact eigenvectors of the
// difference operator), then one tridiagonal system along y for each sine. Each sine transform
// splits the row into its even and odd halves first, which halves its work.
#pragma once

#include <vector>

namespace flow {

class WorkerPool;

class SinePoisson {
 public:
  // nx x ny nodes including the walls, spacing hx and hy.
  SinePoisson(int nx, int ny, double hx, double hy);

  // psi at the inner nodes from w at the inner nodes; both are nx x ny node arrays stored
  // row by row (i fastest), their wall values untouched. The pool, if any, shares the rows.
  void solve(const double* w, double* psi, WorkerPool* pool = nullptr);

 private:
  void forwardRows(const double* w, int j0, int j1);
  void tridiagonal(int k0, int k1);
  void inverseRows(double* psi, int j0, int j1);

  int nx_, ny_;
  int n_, m_;        // inner nodes along x and y
  int h_, ne_, no_;  // pairs of a row, even sines, odd sines
  int rows_;         // inputs of the even sines: the pairs and an odd row's middle node
  int neP_, noP_, rowsP_, hP_, stride_;  // the same padded to whole blocks; a row of hat_
  double ay_;
  // Transform matrices of the even and odd sines, one row per input node, and their inverses
  // (the factor 2 / (n + 1) folded in), one row per sine.
  std::vector<double> even_, odd_, evenBack_, oddBack_;
  // Per sine k (even ones first) and row j: 1 / pivot and the back-substitution factor.
  std::vector<double> pivot_, back_;
  std::vector<double> hat_;  // m rows of the sine coefficients, even then odd, padded
};

}  // namespace flow
