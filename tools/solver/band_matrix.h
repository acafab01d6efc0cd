// A square band matrix and its LU factors with partial pivoting, for the Newton steps of the
// steady solver. Stored by columns as the classic band solvers do: kl + ku rows of the band
// and kl more for the fill that row exchanges bring into U.
#pragma once

#include <cstddef>
#include <vector>

namespace flow {

class BandMatrix {
 public:
  // n rows, kl diagonals below the main one and ku above.
  BandMatrix(int n, int kl, int ku);
  int size() const { return n_; }
  int lower() const { return kl_; }
  int upper() const { return ku_; }

  void clear();
  // The entry of row i and column j, for -ku <= i - j <= kl.
  double& at(int i, int j) { return ab_[index(i, j)]; }

  // Factors in place; false when a pivot is zero (the matrix is singular).
  bool factor();
  // Solves A x = b with the factors, b replaced by x.
  void solve(std::vector<double>& b) const;

 private:
  std::size_t index(int i, int j) const {
    return std::size_t(kl_ + ku_ + i - j) + std::size_t(j) * ld_;
  }
  int n_, kl_, ku_, ld_;
  std::vector<double> ab_;
  std::vector<int> pivot_;
};

}  // namespace flow
