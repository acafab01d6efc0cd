/*
 * Factors a band matrix in place by elimination with row exchanges, then solves with the factors.
 * Fill it through at(), call factor(), and go on to solve() only if that returned true; solve()
 * can then be repeated for other right-hand sides. Factoring overwrites the entries, so a new
 * matrix needs clear() and a fresh fill.
 */
#include "solver/band_matrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace flow {

BandMatrix::BandMatrix(int n, int kl, int ku)
    : n_(n), kl_(kl), ku_(ku), ld_(2 * kl + ku + 1), ab_(std::size_t(ld_) * n), pivot_(n) {}

void BandMatrix::clear() {
  std::fill(ab_.begin(), ab_.end(), 0.0);
}

bool BandMatrix::factor() {
  const int kv = kl_ + ku_;
  int ju = 0;  // the last column that the rows exchanged so far reach
  for (int j = 0; j < n_; ++j) {
    double* const col = &ab_[std::size_t(j) * ld_ + kv];  // col[r] = A(j + r, j)
    const int km = std::min(kl_, n_ - 1 - j);
    int jp = 0;
    for (int r = 1; r <= km; ++r)
      if (std::abs(col[r]) > std::abs(col[jp])) jp = r;
    pivot_[j] = j + jp;
    if (col[jp] == 0) return false;
    // The row brought up ends jp columns further right: with j = 4, jp = 2 and ku = 3 it reaches
    // column 9.
    ju = std::max(ju, std::min(j + ku_ + jp, n_ - 1));
    // Multipliers left of column j stay where they are, so solve() must make each exchange just
    // before that column's elimination.
    if (jp != 0)
      for (int c = j; c <= ju; ++c) std::swap(ab_[index(j, c)], ab_[index(j + jp, c)]);
    if (km == 0) continue;
    const double inverse = 1.0 / col[0];
    for (int r = 1; r <= km; ++r) col[r] *= inverse;
    for (int c = j + 1; c <= ju; ++c) {
      double* __restrict const target = &ab_[index(j, c)];  // target[r] = A(j + r, c)
      const double a = target[0];
      if (a == 0) continue;
      const double* __restrict const l = col;
      for (int r = 1; r <= km; ++r) target[r] -= l[r] * a;
    }
  }
  return true;
}

void BandMatrix::solve(std::vector<double>& b) const {
  const int kv = kl_ + ku_;
  for (int j = 0; j < n_; ++j) {
    if (pivot_[j] != j) std::swap(b[pivot_[j]], b[j]);
    const double* col = &ab_[std::size_t(j) * ld_ + kv];
    const int km = std::min(kl_, n_ - 1 - j);
    for (int r = 1; r <= km; ++r) b[j + r] -= col[r] * b[j];
  }
  for (int j = n_ - 1; j >= 0; --j) {
    b[j] /= ab_[index(j, j)];
    // Exchanges widen U to kl + ku diagonals above the main one.
    for (int i = std::max(0, j - kv); i < j; ++i) b[i] -= ab_[index(i, j)] * b[j];
  }
}

}  // namespace flow
