/*
 * Solves the Poisson problem in three passes over the shared array hat_: forwardRows turns each
 * inner row of w into sine coefficients, tridiagonal solves along y for each coefficient in place,
 * and inverseRows sums the sines back into psi. The constructor prepares the matrices and
 * elimination factors, so a solve only multiplies and adds. The first and last pass are split by
 * rows and the middle one by columns, which keeps the workers' writes apart. As hat_ belongs to
 * the object, two solves on the same object must not overlap.
 */
#include "solver/sine_poisson.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "solver/wide_vectors.h"
#include "solver/worker_pool.h"

namespace flow {

namespace {

// Columns are padded to whole blocks of kBlock, which a product accumulates in registers.
constexpr int kBlock = 16;

// Rounds up to a multiple of kBlock: 17 becomes 32, 16 stays 16.
int padded(int n) {
  return (n + kBlock - 1) / kBlock * kBlock;
}

// out[c] = sum over r < rows of in[r] * a[r * columns + c], for c < columns (a whole number
// of blocks).
[[gnu::always_inline]] inline void product(const double* __restrict in, int rows,
                                           const double* __restrict a, int columns,
                                           double* __restrict out) {
  // Four vectors of four sums each; the compiler splits them where vectors are shorter.
  using Quad = double __attribute__((vector_size(32)));
  // Finishing one block of columns over all rows keeps its 16 sums in registers, and out is
  // written once per block.
  for (int c0 = 0; c0 < columns; c0 += kBlock) {
    Quad s0 = {}, s1 = {}, s2 = {}, s3 = {};
    for (int r = 0; r < rows; ++r) {
      const double x = in[r];
      const double* row = a + std::size_t(r) * columns + c0;
      Quad a0, a1, a2, a3;
      // Copying through memcpy puts no alignment demand on the matrix, which a std::vector<double>
      // would not promise for 32 bytes.
      std::memcpy(&a0, row, sizeof a0);
      std::memcpy(&a1, row + 4, sizeof a1);
      std::memcpy(&a2, row + 8, sizeof a2);
      std::memcpy(&a3, row + 12, sizeof a3);
      s0 += x * a0;
      s1 += x * a1;
      s2 += x * a2;
      s3 += x * a3;
    }
    std::memcpy(out + c0, &s0, sizeof s0);
    std::memcpy(out + c0 + 4, &s1, sizeof s1);
    std::memcpy(out + c0 + 8, &s2, sizeof s2);
    std::memcpy(out + c0 + 12, &s3, sizeof s3);
  }
}

}  // namespace

SinePoisson::SinePoisson(int nx, int ny, double hx, double hy)
    : nx_(nx),
      ny_(ny),
      n_(nx - 2),
      m_(ny - 2),
      h_(n_ / 2),
      ne_((n_ + 1) / 2),
      no_(n_ / 2),
      ay_(1.0 / (hy * hy)) {
  rows_ = h_ + n_ % 2;  // the middle node of an odd row counts with the even sines
  neP_ = padded(ne_);
  noP_ = padded(no_);
  rowsP_ = padded(rows_);
  hP_ = padded(h_);
  stride_ = neP_ + noP_;
  // k and i count from 0. Sines with even k are symmetric about the middle of the row, those with
  // odd k change sign there; the split into two matrices rests on this.
  auto S = [&](int k, int i) { return std::sin(std::numbers::pi * (k + 1) * (i + 1) / (n_ + 1)); };
  const double scale = 2.0 / (n_ + 1);
  even_.assign(std::size_t(rows_) * neP_, 0.0);
  evenBack_.assign(std::size_t(ne_) * rowsP_, 0.0);
  odd_.assign(std::size_t(h_) * noP_, 0.0);
  oddBack_.assign(std::size_t(no_) * hP_, 0.0);
  for (int i = 0; i < rows_; ++i)
    for (int q = 0; q < ne_; ++q) {
      even_[std::size_t(i) * neP_ + q] = S(2 * q, i);
      evenBack_[std::size_t(q) * rowsP_ + i] = scale * S(2 * q, i);
    }
  for (int i = 0; i < h_; ++i)
    for (int q = 0; q < no_; ++q) {
      odd_[std::size_t(i) * noP_ + q] = S(2 * q + 1, i);
      oddBack_[std::size_t(q) * hP_ + i] = scale * S(2 * q + 1, i);
    }
  // The padding columns solve 0 = 0.
  pivot_.assign(std::size_t(m_) * stride_, 0.0);
  back_.assign(pivot_.size(), 0.0);
  hat_.assign(pivot_.size(), 0.0);
  // Maps a column of hat_ to its sine. For n_ = 5, columns 0, 1, 2 hold k = 0, 2, 4 and columns
  // 16, 17 hold k = 1, 3; the rest is padding and keeps zero factors.
  for (int c = 0; c < stride_; ++c) {
    int k = -1;
    if (c < ne_) k = 2 * c;
    if (c >= neP_ && c - neP_ < no_) k = 2 * (c - neP_) + 1;
    if (k < 0) continue;
    const double s = std::sin(std::numbers::pi * (k + 1) / (2.0 * (n_ + 1)));
    // The eigenvalue of the x difference for sine k plus the diagonal of the y difference. It
    // exceeds 2 ay_, so each beta below stays above ay_ and the divisions cannot meet zero.
    const double diagonal = 4 * s * s / (hx * hx) + 2 * ay_;
    double beta = diagonal;
    for (int j = 0; j < m_; ++j) {
      if (j > 0) beta = diagonal - ay_ * ay_ / beta;
      pivot_[std::size_t(j) * stride_ + c] = 1 / beta;
      back_[std::size_t(j) * stride_ + c] = ay_ / beta;
    }
  }
}

void SinePoisson::forwardRows(const double* w, int j0, int j1) {
  // Scratch rows are local to the call, so workers running side by side do not share them.
  std::vector<double> e(rows_), o(h_);
  runWidest([&]() __attribute__((always_inline)) {
    for (int j = j0; j < j1; ++j) {
      // Row j counts inner rows from 0; the + 1 terms step over the wall row and the wall column.
      const double* in = w + std::size_t(j + 1) * nx_ + 1;
      for (int i = 0; i < h_; ++i) {
        // Folds each node with its mirror image: the sum feeds the even sines, the difference the
        // odd ones.
        e[i] = in[i] + in[n_ - 1 - i];
        o[i] = in[i] - in[n_ - 1 - i];
      }
      // The odd sines vanish at the middle node, so it enters the even half alone.
      if (n_ % 2) e[h_] = in[h_];
      double* he = &hat_[std::size_t(j) * stride_];
      product(e.data(), rows_, even_.data(), neP_, he);
      product(o.data(), h_, odd_.data(), noP_, he + neP_);
    }
  });
}

// Each column is a system of its own with -ay_ beside the diagonal, hence the plus signs. The
// recurrences run along j, so columns may be divided among workers but rows may not.
void SinePoisson::tridiagonal(int k0, int k1) {
  const std::size_t n = stride_;
  for (int j = 0; j < m_; ++j) {
    double* __restrict x = &hat_[j * n];
    const double* __restrict p = &pivot_[j * n];
    if (j == 0) {
      for (int c = k0; c < k1; ++c) x[c] *= p[c];
    } else {
      const double* __restrict below = x - n;
      for (int c = k0; c < k1; ++c) x[c] = (x[c] + ay_ * below[c]) * p[c];
    }
  }
  // The last row is already final after the elimination; the others take their share of the row
  // above it.
  for (int j = m_ - 2; j >= 0; --j) {
    double* __restrict x = &hat_[j * n];
    const double* __restrict above = x + n;
    const double* __restrict b = &back_[j * n];
    for (int c = k0; c < k1; ++c) x[c] += b[c] * above[c];
  }
}

void SinePoisson::inverseRows(double* psi, int j0, int j1) {
  // The padded sizes are needed because product writes whole blocks, beyond the entries used here.
  std::vector<double> E(rowsP_), O(hP_);
  runWidest([&]() __attribute__((always_inline)) {
    for (int j = j0; j < j1; ++j) {
      const double* xe = &hat_[std::size_t(j) * stride_];
      product(xe, ne_, evenBack_.data(), rowsP_, E.data());
      product(xe + neP_, no_, oddBack_.data(), hP_, O.data());
      double* out = psi + std::size_t(j + 1) * nx_ + 1;
      for (int i = 0; i < h_; ++i) {
        out[i] = E[i] + O[i];
        out[n_ - 1 - i] = E[i] - O[i];
      }
      if (n_ % 2) out[h_] = E[h_];
    }
  });
}

void SinePoisson::solve(const double* w, double* psi, WorkerPool* pool) {
  if (!pool || pool->size() < 2) {
    forwardRows(w, 0, m_);
    tridiagonal(0, stride_);
    inverseRows(psi, 0, m_);
    return;
  }
  // Neighbouring parts use the same bound, so nothing is skipped or done twice: 10 rows in 3 parts
  // split at 0, 3, 6, 10.
  auto share = [](int count, int part, int parts) { return int(long(count) * part / parts); };
  pool->run([&](int part, int parts) {
    forwardRows(w, share(m_, part, parts), share(m_, part + 1, parts));
  });
  // Needs the coefficients of all rows, so the forward pass must be complete before this one
  // starts, and likewise this one before the inverse.
  pool->run([&](int part, int parts) {
    tridiagonal(share(stride_, part, parts), share(stride_, part + 1, parts));
  });
  pool->run([&](int part, int parts) {
    inverseRows(psi, share(m_, part, parts), share(m_, part + 1, parts));
  });
}

}  // namespace flow
