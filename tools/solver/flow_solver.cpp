#include "solver/flow_solver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>
#include <utility>

#include "solver/sine_poisson.h"
#include "solver/wide_vectors.h"
#include "solver/worker_pool.h"

namespace flow {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// Compute grids of fewer nodes run on one thread by default: their passes are too short to
// gain from sharing.
constexpr double kThreadedNodes = 200.0 * 200.0;
// The most ring nodes whose capacitance matrix is worth its dense factor.
constexpr int kMaxRing = 2000;

// The lower Cholesky factor of the symmetric positive definite n x n matrix a (row by row),
// in place.
void choleskyFactor(std::vector<double>& a, int n) {
  for (int r = 0; r < n; ++r)
    for (int c = 0; c <= r; ++c) {
      double sum = a[std::size_t(r) * n + c];
      const double* __restrict x = &a[std::size_t(r) * n];
      const double* __restrict y = &a[std::size_t(c) * n];
      for (int m = 0; m < c; ++m) sum -= x[m] * y[m];
      a[std::size_t(r) * n + c] = r == c ? std::sqrt(sum) : sum / a[std::size_t(c) * n + c];
    }
}

// Solves L L^T x = b with the factor of choleskyFactor, b replaced by x.
void choleskySolve(const std::vector<double>& L, int n, std::vector<double>& b) {
  for (int r = 0; r < n; ++r) {
    const double* __restrict row = &L[std::size_t(r) * n];
    double sum = b[r];
    for (int m = 0; m < r; ++m) sum -= row[m] * b[m];
    b[r] = sum / row[r];
  }
  for (int r = n - 1; r >= 0; --r) {
    b[r] /= L[std::size_t(r) * n + r];
    for (int m = 0; m < r; ++m) b[m] -= L[std::size_t(r) * n + m] * b[r];
  }
}

using Quad = double __attribute__((vector_size(32)));
// The vectors pass only between inlined helpers of one function, never across a call (the
// compiler checks its deferred instances at the end of the file, so the note stays off to it).
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// A value of four nodes or one at p[i], so that one formula serves the vectors of a row and
// the nodes left over; the arithmetic is the same either way, lane by lane.
template <class V>
[[gnu::always_inline]] inline V load(const double* p) {
  if constexpr (std::is_same_v<V, double>) {
    return *p;
  } else {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
}

template <class V>
[[gnu::always_inline]] inline void store(double* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

template <class V>
[[gnu::always_inline]] inline V magnitude(V v) {
  if constexpr (std::is_same_v<V, double>) {
    return std::abs(v);
  } else {
    using Bits = long long __attribute__((vector_size(32)));
    Bits b;
    std::memcpy(&b, &v, sizeof b);
    b &= 0x7fffffffffffffffLL;
    std::memcpy(&v, &b, sizeof v);
    return v;
  }
}

// body(i, std::type_identity<V>) for i from first to last - 1, four nodes at a time while
// four are left. All of it is inlined, so that it takes the instructions of its caller.
template <class Body>
[[gnu::always_inline]] inline void acrossRow(int first, int last, Body&& body) {
  int i = first;
  for (; i + 4 <= last; i += 4) body(i, std::type_identity<Quad>{});
  for (; i < last; ++i) body(i, std::type_identity<double>{});
}

// u = dPSI/dy and v = -dPSI/dx on the inner nodes of a row (c), from the rows below and above.
[[gnu::always_inline]] inline void velocityRow(int nx, const double* s, const double* c,
                                               const double* n, const double* xm, const double* xc,
                                               const double* xp, double ym, double yc, double yp,
                                               double* u, double* v) {
  acrossRow(
      1, nx - 1, [&]<class V>(int i, std::type_identity<V>) __attribute__((always_inline)) {
        const V ci = load<V>(c + i);
        store(u + i, ym * load<V>(s + i) + yc * ci + yp * load<V>(n + i));
        store(v + i, -(load<V>(xm + i) * load<V>(c + i - 1) + load<V>(xc + i) * ci +
                       load<V>(xp + i) * load<V>(c + i + 1)));
      });
}

// The largest speed over spacing of a row, of the flow and of the settling phase.
[[gnu::always_inline]] inline void fastestOfRow(int nx, const double* u, const double* v,
                                                const double* gx, double gy, double sx, double sy,
                                                bool settles, double& flow, double& settle) {
  Quad flowQ = {flow, flow, flow, flow}, settleQ = {settle, settle, settle, settle};
  acrossRow(
      0, nx, [&]<class V>(int i, std::type_identity<V>) __attribute__((always_inline)) {
        const V ui = load<V>(u + i), vi = load<V>(v + i), g = load<V>(gx + i);
        const V f = magnitude(ui) / g + magnitude(vi) / gy;
        const V w = settles ? magnitude(ui + sx) / g + magnitude(vi + sy) / gy : f;
        if constexpr (std::is_same_v<V, double>) {
          flow = std::max(flow, f);
          settle = std::max(settle, w);
        } else {
          flowQ = flowQ < f ? f : flowQ;
          settleQ = settleQ < w ? w : settleQ;
        }
      });
  for (int k = 0; k < 4; ++k) {
    flow = std::max(flow, flowQ[k]);
    settle = std::max(settle, settleQ[k]);
  }
}

}  // namespace

FlowSolver::FlowSolver(const FlowParameters& parameters)
    : p_(parameters),
      nx_(parameters.computeNN ? parameters.computeNN : parameters.NN),
      ny_(parameters.computeMM ? parameters.computeMM : parameters.MM),
      X_(nx_, parameters.aspect, parameters.stretch),
      Y_(ny_, 1.0, parameters.stretch),
      hx_(parameters.aspect / (nx_ - 1)),
      hy_(1.0 / (ny_ - 1)),
      psi_(nx_, ny_),
      omega_(nx_, ny_),
      T_(nx_, ny_, p_.initialT),
      C_(nx_, ny_, p_.initialC),
      u_(nx_, ny_),
      v_(nx_, ny_),
      p_field_(nx_, ny_),
      solid_(nx_, ny_),
      solidT_(nx_, ny_, std::nan("")) {
  const double eps = 1e-9;
  for (int j = 0; j < ny_; ++j)
    for (int i = 0; i < nx_; ++i) {
      const double x = X_.x[i], y = Y_.x[j];
      for (const auto& o : p_.obstacles)
        if (x >= o.x0 - eps && x <= o.x1 + eps && y >= o.y0 - eps && y <= o.y1 + eps) {
          solid_(i, j) = 1;
          solidT_(i, j) = o.temperature;
        }
    }
  for (int j = 1; j < ny_ - 1; ++j)
    for (int i = 1; i < nx_ - 1; ++i) {
      const double x = double(i) / (nx_ - 1), y = double(j) / (ny_ - 1);
      T_(i, j) += p_.perturbation * std::sin(std::numbers::pi * x) *
                  std::sin(std::numbers::pi * y) * (x + 2 * y);
    }
  const int n = std::max(nx_, ny_) - 1;
  relax_ = 2.0 / (1.0 + std::sin(std::numbers::pi / n));
  const auto& w = p_.walls;
  applyWallValues(T_, w.Tup, w.Tdn, w.Tlf, w.Tri, true);
  applyWallValues(C_, w.Cup, w.Cdn, w.Clf, w.Cri, false);
  for (int j = 0; j < ny_ && !hasSolids_; ++j)
    for (int i = 0; i < nx_; ++i) hasSolids_ = hasSolids_ || solid(i, j);
  if (X_.even && Y_.even) sine_ = std::make_unique<SinePoisson>(nx_, ny_, hx_, hy_);
  clearRow_.assign(ny_, 1);
  for (int j = 0; j < ny_; ++j)
    for (int i = 0; i < nx_; ++i)
      if (solid(i, j))
        for (int r = std::max(0, j - 1); r <= std::min(ny_ - 1, j + 1); ++r) clearRow_[r] = 0;
  const int threads = p_.threads > 0                        ? p_.threads
                      : double(nx_) * ny_ >= kThreadedNodes ? availableProcessors()
                                                            : 1;
  gapX_.resize(nx_);
  gapY_.resize(ny_);
  for (int i = 0; i < nx_; ++i)
    gapX_[i] = std::min(X_.hp[i > 0 ? i - 1 : 0], X_.hp[std::min(i, nx_ - 2)]);
  for (int j = 0; j < ny_; ++j)
    gapY_[j] = std::min(Y_.hp[j > 0 ? j - 1 : 0], Y_.hp[std::min(j, ny_ - 2)]);
  if (threads > 1) pool_ = std::make_unique<WorkerPool>(std::min(threads, ny_ - 2));
}

FlowSolver::~FlowSolver() = default;

int FlowSolver::threads() const {
  return pool_ ? pool_->size() : 1;
}

// Runs pass(j0, j1) over the rows 1 to count - 1 split between the threads.
void FlowSolver::rows(int count, const std::function<void(int, int)>& pass) const {
  if (!pool_) {
    pass(1, count - 1);
    return;
  }
  pool_->run([&](int part, int parts) {
    const int inner = count - 2;
    pass(1 + inner * part / parts, 1 + inner * (part + 1) / parts);
  });
}

int FlowSolver::writtenColumn(int i) const {
  return int(std::lround(X_.x[i] / p_.aspect * (p_.NN - 1))) + 1;
}

int FlowSolver::writtenRow(int j) const {
  return p_.MM - int(std::lround(Y_.x[j] * (p_.MM - 1)));
}

namespace {

// The place of the written node W of n on the axis as a node index and the fraction of the
// way to the next node.
std::pair<int, double> placeOn(const GridAxis& axis, int W, int n) {
  if (axis.even) {  // evenly spaced: exact, so aligned grids sample to the last bit
    const double x = double(W) * (axis.n - 1) / (n - 1);
    const int i = std::min(int(x), axis.n - 2);
    return {i, x - i};
  }
  const double x = axis.x.back() * W / (n - 1);
  const int i = std::clamp(
      int(std::upper_bound(axis.x.begin(), axis.x.end(), x) - axis.x.begin()) - 1, 0, axis.n - 2);
  return {i, (x - axis.x[i]) / (axis.x[i + 1] - axis.x[i])};
}

}  // namespace

Grid FlowSolver::writtenField(Quantity q) {
  const Grid& f = field(q);
  Grid w(p_.NN, p_.MM);
  for (int J = 0; J < p_.MM; ++J)
    for (int I = 0; I < p_.NN; ++I) {
      const auto [i, a] = placeOn(X_, I, p_.NN);
      const auto [j, b] = placeOn(Y_, J, p_.MM);
      w(I, J) = (1 - a) * (1 - b) * f(i, j) + a * (1 - b) * f(i + 1, j) +
                (1 - a) * b * f(i, j + 1) + a * b * f(i + 1, j + 1);
    }
  return w;
}

double FlowSolver::gravityFactor(double t) const {
  return p_.OMEGA == 0 ? 1.0 : 1.0 + p_.amplitude * std::sin(p_.OMEGA * t);
}

double FlowSolver::stableStep() const {
  const double ex = std::sin(p_.ANGLE0 * kDegree), ey = -std::cos(p_.ANGLE0 * kDegree);
  const double sx = p_.settling * ex, sy = p_.settling * ey;
  const bool settles = p_.settling != 0;
  double flow = 0, settle = 0;
  runWidest([&]() __attribute__((always_inline)) {
    for (int j = 0; j < ny_; ++j)
      fastestOfRow(nx_, &u_(0, j), &v_(0, j), gapX_.data(), gapY_[j], sx, sy, settles, flow,
                   settle);
  });
  const double hx = std::min(X_.lowGap, X_.highGap), hy = std::min(Y_.lowGap, Y_.highGap);
  const double lap = 2.0 * (1.0 / (hx * hx) + 1.0 / (hy * hy));
  const double limit =
      std::min({1.0 / (flow + lap), 1.0 / (flow + lap / p_.PR), 1.0 / (settle + lap / p_.PL)});
  return 0.8 * limit;
}

bool FlowSolver::advanceTo(double tau, const std::function<void()>& progress) {
  const double nodes = double(nx_) * ny_;
  if (!X_.even || !Y_.even) {
    stopReason_ = "time steps need an evenly spaced grid";
    return false;
  }
  while (time_ < tau - 1e-12 * std::max(1.0, tau)) {
    double dt = std::min(p_.DTAUL, stableStep());
    // A flow that has blown up drives the step to zero (or NaN): stop instead of creeping.
    if (!(dt > 1e-12 * std::max(1.0, tau))) {
      stopReason_ = "the run became unstable at tau " + std::to_string(time_);
      return false;
    }
    // So does a flow too fast for the grid: tell it at once rather than after hours.
    const double projected = double(steps_) + (std::max(tau, p_.TAUF) - time_) / dt;
    if (projected * nodes > kMaxNodeSteps) {
      stopReason_ = "at tau " + std::to_string(time_) + " the run would need about " +
                    std::to_string(std::llround(projected)) + " steps, more than " +
                    std::to_string(std::llround(kMaxNodeSteps / nodes)) + " on this grid";
      return false;
    }
    if (time_ + dt > tau) dt = tau - time_;
    step(dt);
    // Land exactly on the record time, so records are evenly spaced.
    if (std::abs(time_ - tau) < 1e-12 * std::max(1.0, tau)) time_ = tau;
    if (progress) progress();
  }
  return true;
}

void FlowSolver::updateVelocity() {
  if (!hasSolids_) {
    // The walls keep the zero they started with.
    rows(ny_, [this](int j0, int j1) {
      runWidest([&]() __attribute__((always_inline)) {
        for (int j = j0; j < j1; ++j)
          velocityRow(nx_, &psi_(0, j - 1), &psi_(0, j), &psi_(0, j + 1), X_.d1m.data(),
                      X_.d1c.data(), X_.d1p.data(), Y_.d1m[j], Y_.d1c[j], Y_.d1p[j], &u_(0, j),
                      &v_(0, j));
      });
    });
    return;
  }
  for (int j = 0; j < ny_; ++j) {
    if (j > 0 && j < ny_ - 1 && clearRow_[j]) {
      runWidest([&]() __attribute__((always_inline)) {
        velocityRow(nx_, &psi_(0, j - 1), &psi_(0, j), &psi_(0, j + 1), X_.d1m.data(),
                    X_.d1c.data(), X_.d1p.data(), Y_.d1m[j], Y_.d1c[j], Y_.d1p[j], &u_(0, j),
                    &v_(0, j));
      });
      continue;
    }
    for (int i = 0; i < nx_; ++i) {
      const bool inside = i > 0 && j > 0 && i < nx_ - 1 && j < ny_ - 1 && !solid(i, j);
      u_(i, j) =
          inside ? Y_.d1m[j] * psi_(i, j - 1) + Y_.d1c[j] * psi_(i, j) + Y_.d1p[j] * psi_(i, j + 1)
                 : 0.0;
      v_(i, j) =
          inside
              ? -(X_.d1m[i] * psi_(i - 1, j) + X_.d1c[i] * psi_(i, j) + X_.d1p[i] * psi_(i + 1, j))
              : 0.0;
    }
  }
}

// Thom's condition: the wall vorticity from the stream function next to the wall.
void FlowSolver::updateWallVorticity() {
  const int NN = nx_, MM = ny_;
  const double ax = -2.0 / (hx_ * hx_), ay = -2.0 / (hy_ * hy_);
  const double lf = -2.0 / (X_.lowGap * X_.lowGap), ri = -2.0 / (X_.highGap * X_.highGap);
  const double dn = -2.0 / (Y_.lowGap * Y_.lowGap), up = -2.0 / (Y_.highGap * Y_.highGap);
  for (int j = 1; j < MM - 1; ++j) {
    omega_(0, j) = lf * psi_(1, j);
    omega_(NN - 1, j) = ri * psi_(NN - 2, j);
  }
  for (int i = 1; i < NN - 1; ++i) {
    omega_(i, 0) = dn * psi_(i, 1);
    omega_(i, MM - 1) = up * psi_(i, MM - 2);
  }
  omega_(0, 0) = omega_(NN - 1, 0) = omega_(0, MM - 1) = omega_(NN - 1, MM - 1) = 0;
  for (int j = 1; j < MM - 1; ++j)
    for (int i = 1; i < NN - 1; ++i) {
      if (!solid(i, j)) continue;
      double sum = 0;
      int count = 0;
      auto take = [&](int ii, int jj, double a) {
        if (!solid(ii, jj) && ii > 0 && jj > 0 && ii < NN - 1 && jj < MM - 1) {
          sum += a * psi_(ii, jj);
          ++count;
        }
      };
      take(i - 1, j, ax);
      take(i + 1, j, ax);
      take(i, j - 1, ay);
      take(i, j + 1, ay);
      omega_(i, j) = count ? sum / count : 0.0;
    }
}

void FlowSolver::applyWallValues(Grid& f, double up, double dn, double lf, double ri,
                                 bool temperature) {
  const int NN = nx_, MM = ny_;
  // Insulated walls first (zero gradient, second order), so fixed values win at the corners.
  // On even spacing the weights are those of (4 f1 - f2) / 3.
  auto zeroGradient = [](const double w[3], double f1, double f2) {
    return -(w[1] * f1 + w[2] * f2) / w[0];
  };
  auto zeroGradientOn = [&](const GridAxis& axis, const double w[3], double f1, double f2) {
    return axis.even ? (4 * f1 - f2) / 3 : zeroGradient(w, f1, f2);
  };
  if (lf < 0)
    for (int j = 0; j < MM; ++j) f(0, j) = zeroGradientOn(X_, X_.low, f(1, j), f(2, j));
  if (ri < 0)
    for (int j = 0; j < MM; ++j)
      f(NN - 1, j) = zeroGradientOn(X_, X_.high, f(NN - 2, j), f(NN - 3, j));
  if (dn < 0)
    for (int i = 0; i < NN; ++i) f(i, 0) = zeroGradientOn(Y_, Y_.low, f(i, 1), f(i, 2));
  if (up < 0)
    for (int i = 0; i < NN; ++i)
      f(i, MM - 1) = zeroGradientOn(Y_, Y_.high, f(i, MM - 2), f(i, MM - 3));
  if (dn >= 0)
    for (int i = 0; i < NN; ++i) f(i, 0) = dn;
  if (up >= 0)
    for (int i = 0; i < NN; ++i) f(i, MM - 1) = up;
  if (lf >= 0)
    for (int j = 0; j < MM; ++j) f(0, j) = lf;
  if (ri >= 0)
    for (int j = 0; j < MM; ++j) f(NN - 1, j) = ri;
  // Solid nodes: their fixed temperature, or the mean of the fluid next to them.
  for (int j = 1; j < MM - 1; ++j)
    for (int i = 1; i < NN - 1; ++i) {
      if (!solid(i, j)) continue;
      if (temperature && !std::isnan(solidT_(i, j))) {
        f(i, j) = solidT_(i, j);
        continue;
      }
      double sum = 0;
      int count = 0;
      const int di[] = {-1, 1, 0, 0}, dj[] = {0, 0, -1, 1};
      for (int k = 0; k < 4; ++k)
        if (!solid(i + di[k], j + dj[k])) {
          sum += f(i + di[k], j + dj[k]);
          ++count;
        }
      if (count) f(i, j) = sum / count;
    }
}

namespace {

// One row of the rates where advection is central at every node: straight-line code that
// vectorizes. The terms are those of the general formulas, in the same order.

struct CentralRow {
  int NN;
  const double *xm, *xc, *xp, *x2m, *x2c, *x2p;
  double ym, yc, yp, y2m, y2c, y2p, GRT, GRC, g, ca, sa, kT, kC, sx, sy;
  const double *U, *V, *tS, *tC, *tN, *cS, *cC, *cN, *wS, *wC, *wN;
  double *oOm, *oT, *oC;
};

[[gnu::always_inline]] inline void centralRates(const CentralRow& r) {
  const double* __restrict xm = r.xm;
  const double* __restrict xc = r.xc;
  const double* __restrict xp = r.xp;
  const double* __restrict x2m = r.x2m;
  const double* __restrict x2c = r.x2c;
  const double* __restrict x2p = r.x2p;
  const double ym = r.ym, yc = r.yc, yp = r.yp, y2m = r.y2m, y2c = r.y2c, y2p = r.y2p;
  const double GRT = r.GRT, GRC = r.GRC, g = r.g, ca = r.ca, sa = r.sa, kT = r.kT, kC = r.kC;
  const double sx = r.sx, sy = r.sy;
  const double* __restrict U = r.U;
  const double* __restrict V_ = r.V;
  const double* __restrict tS = r.tS;
  const double* __restrict tC = r.tC;
  const double* __restrict tN = r.tN;
  const double* __restrict cS = r.cS;
  const double* __restrict cC = r.cC;
  const double* __restrict cN = r.cN;
  const double* __restrict wS = r.wS;
  const double* __restrict wC = r.wC;
  const double* __restrict wN = r.wN;
  double* __restrict oOm = r.oOm;
  double* __restrict oT = r.oT;
  double* __restrict oC = r.oC;
  const int n = r.NN - 1;
  acrossRow(
      1, n, [&]<class V>(int i, std::type_identity<V>) __attribute__((always_inline)) {
        auto at = [i](const double* p, int offset = 0) __attribute__((always_inline)) {
          return load<V>(p + i + offset);
        };
        auto put = [i](double* p, V v) __attribute__((always_inline)) {
          store(p + i, v);
        };
        const V u = at(U), v = at(V_), uc = u + sx, vc = v + sy;
        const V t = at(tC), c = at(cC), w = at(wC);
        const V tW = at(tC, -1), tE = at(tC, 1), cW = at(cC, -1), cE = at(cC, 1);
        const V wW = at(wC, -1), wE = at(wC, 1);
        const V m = at(xm), k = at(xc), p = at(xp), m2 = at(x2m), k2 = at(x2c), p2 = at(x2p);
        const V dBdx = GRT * (m * tW + k * t + p * tE) + GRC * (m * cW + k * c + p * cE);
        const V dBdy =
            GRT * (ym * at(tS) + yc * t + yp * at(tN)) + GRC * (ym * at(cS) + yc * c + yp * at(cN));
        put(oOm, -(u * (m * wW + k * w + p * wE)) - (v * (ym * at(wS) + yc * w + yp * at(wN))) +
                     (m2 * wW + k2 * w + p2 * wE) + (y2m * at(wS) + y2c * w + y2p * at(wN)) +
                     g * (ca * dBdx + sa * dBdy));
        put(oT, -(u * (m * tW + k * t + p * tE)) - (v * (ym * at(tS) + yc * t + yp * at(tN))) +
                    kT * ((m2 * tW + k2 * t + p2 * tE) + (y2m * at(tS) + y2c * t + y2p * at(tN))));
        put(oC, -(uc * (m * cW + k * c + p * cE)) - (vc * (ym * at(cS) + yc * c + yp * at(cN))) +
                    kC * ((m2 * cW + k2 * c + p2 * cE) + (y2m * at(cS) + y2c * c + y2p * at(cN))));
      });
}

}  // namespace

// The rates of rates() on rows j0 to j1 - 1 of a vessel without solids. A row where advection
// stays central everywhere takes a loop without branches; the others the general formulas.
void FlowSolver::fluidRates(Grid& dOm, Grid& dT, Grid& dC, double upwindPeclet, int j0,
                            int j1) const {
  const int NN = nx_;
  const double a = p_.ANGLE0 * kDegree;
  const double g = gravityFactor(time_);
  const double ca = std::cos(a), sa = std::sin(a);
  const double ex = std::sin(a), ey = -std::cos(a);
  const double kT = 1.0 / p_.PR, kC = 1.0 / p_.PL;
  const double GRT = p_.GRT, GRC = p_.GRC, sx = p_.settling * ex, sy = p_.settling * ey;
  const GridAxis &X = X_, &Y = Y_;
  const double limitFlow = std::min(2 * upwindPeclet * 1.0, 2 * upwindPeclet * kT);
  const double limitSettle = 2 * upwindPeclet * kC;
  const double* __restrict xm = X.d1m.data();
  const double* __restrict xc = X.d1c.data();
  const double* __restrict xp = X.d1p.data();
  const double* __restrict x2m = X.d2m.data();
  const double* __restrict x2c = X.d2c.data();
  const double* __restrict x2p = X.d2p.data();
  const double* __restrict hm = X.hm.data();
  const double* __restrict hp = X.hp.data();
  auto advection = [upwindPeclet](double hmk, double hpk, double m, double c, double p, double u,
                                  double fm, double fc, double fp, double D) {
    if (std::abs(u) * (hmk + hpk) <= 2 * upwindPeclet * D) return u * (m * fm + c * fc + p * fp);
    return u > 0 ? u * (fc - fm) / hmk : u * (fp - fc) / hpk;
  };
  for (int j = j0; j < j1; ++j) {
    const double ym = Y.d1m[j], yc = Y.d1c[j], yp = Y.d1p[j];
    const double y2m = Y.d2m[j], y2c = Y.d2c[j], y2p = Y.d2p[j];
    const double yhm = Y.hm[j], yhp = Y.hp[j];
    const double* __restrict tS = &T_(0, j - 1), * __restrict tC = &T_(0, j), * __restrict tN = &T_(0, j + 1);
    const double* __restrict cS = &C_(0, j - 1), * __restrict cC = &C_(0, j), * __restrict cN = &C_(0, j + 1);
    const double* __restrict wS = &omega_(0, j - 1), * __restrict wC = &omega_(0, j), * __restrict wN = &omega_(0, j + 1);
    const double* __restrict U = &u_(0, j);
    const double* __restrict V = &v_(0, j);
    double* __restrict oOm = &dOm(0, j);
    double* __restrict oT = &dT(0, j);
    double* __restrict oC = &dC(0, j);
    double flowX = 0, flowY = 0, settleX = 0, settleY = 0;
    for (int i = 1; i < NN - 1; ++i) {
      flowX = std::max(flowX, std::abs(U[i]) * (hm[i] + hp[i]));
      flowY = std::max(flowY, std::abs(V[i]) * (yhm + yhp));
      settleX = std::max(settleX, std::abs(U[i] + sx) * (hm[i] + hp[i]));
      settleY = std::max(settleY, std::abs(V[i] + sy) * (yhm + yhp));
    }
    if (std::max(flowX, flowY) <= limitFlow && std::max(settleX, settleY) <= limitSettle) {
      const CentralRow row{NN,  xm,  xc,  xp, x2m, x2c, x2p, ym, yc, yp,  y2m, y2c,
                           y2p, GRT, GRC, g,  ca,  sa,  kT,  kC, sx, sy,  U,   V,
                           tS,  tC,  tN,  cS, cC,  cN,  wS,  wC, wN, oOm, oT,  oC};
      runWidest([&]() __attribute__((always_inline)) { centralRates(row); });
      continue;
    }
    for (int i = 1; i < NN - 1; ++i) {
      const double u = U[i], v = V[i], uc = u + sx, vc = v + sy;
      const double t = tC[i], c = cC[i], w = wC[i];
      const double dBdx = GRT * (xm[i] * tC[i - 1] + xc[i] * t + xp[i] * tC[i + 1]) +
                          GRC * (xm[i] * cC[i - 1] + xc[i] * c + xp[i] * cC[i + 1]);
      const double dBdy =
          GRT * (ym * tS[i] + yc * t + yp * tN[i]) + GRC * (ym * cS[i] + yc * c + yp * cN[i]);
      auto ax = [&](double speed, double fm, double fc, double fp, double D) {
        return advection(hm[i], hp[i], xm[i], xc[i], xp[i], speed, fm, fc, fp, D);
      };
      auto ay = [&](double speed, double fm, double fc, double fp, double D) {
        return advection(yhm, yhp, ym, yc, yp, speed, fm, fc, fp, D);
      };
      oOm[i] = -ax(u, wC[i - 1], w, wC[i + 1], 1.0) - ay(v, wS[i], w, wN[i], 1.0) +
               (x2m[i] * wC[i - 1] + x2c[i] * w + x2p[i] * wC[i + 1]) +
               (y2m * wS[i] + y2c * w + y2p * wN[i]) + g * (ca * dBdx + sa * dBdy);
      oT[i] = -ax(u, tC[i - 1], t, tC[i + 1], kT) - ay(v, tS[i], t, tN[i], kT) +
              kT * ((x2m[i] * tC[i - 1] + x2c[i] * t + x2p[i] * tC[i + 1]) +
                    (y2m * tS[i] + y2c * t + y2p * tN[i]));
      oC[i] = -ax(uc, cC[i - 1], c, cC[i + 1], kC) - ay(vc, cS[i], c, cN[i], kC) +
              kC * ((x2m[i] * cC[i - 1] + x2c[i] * c + x2p[i] * cC[i + 1]) +
                    (y2m * cS[i] + y2c * c + y2p * cN[i]));
    }
  }
}

// The time derivatives of vorticity, temperature and concentration at the fluid nodes inside,
// from the current fields (velocity and wall vorticity up to date); zero elsewhere. Advection
// is central while the cell Peclet number is at most upwindPeclet, upwind beyond.
void FlowSolver::rates(Grid& dOm, Grid& dT, Grid& dC, double upwindPeclet) const {
  const int NN = nx_, MM = ny_;
  const double a = p_.ANGLE0 * kDegree;
  const double g = gravityFactor(time_);
  const double ex = std::sin(a), ey = -std::cos(a);
  const double kT = 1.0 / p_.PR, kC = 1.0 / p_.PL;
  // u df/dx on one axis at node k.
  auto advection = [upwindPeclet](const GridAxis& x, int k, double u, double fm, double fc,
                                  double fp, double D) {
    if (std::abs(u) * (x.hm[k] + x.hp[k]) <= 2 * upwindPeclet * D)
      return u * (x.d1m[k] * fm + x.d1c[k] * fc + x.d1p[k] * fp);
    return u > 0 ? u * (fc - fm) / x.hm[k] : u * (fp - fc) / x.hp[k];
  };
  auto second = [](const GridAxis& x, int k, double fm, double fc, double fp) {
    return x.d2m[k] * fm + x.d2c[k] * fc + x.d2p[k] * fp;
  };
  auto first = [](const GridAxis& x, int k, double fm, double fc, double fp) {
    return x.d1m[k] * fm + x.d1c[k] * fc + x.d1p[k] * fp;
  };
  const GridAxis &X = X_, &Y = Y_;
  // The walls and the solid nodes are never written, so grids kept from an earlier call have
  // zero rates there still.
  for (Grid* d : {&dOm, &dT, &dC})
    if (d->nx() != NN || d->ny() != MM) *d = Grid(NN, MM);
  if (!hasSolids_) {
    rows(MM, [&](int j0, int j1) { fluidRates(dOm, dT, dC, upwindPeclet, j0, j1); });
  } else {
    // The rows clear of solids, with their neighbours, take the formulas without them.
    for (int j = 1; j < MM - 1;) {
      int end = j;
      while (end < MM - 1 && clearRow_[end]) ++end;
      if (end > j) fluidRates(dOm, dT, dC, upwindPeclet, j, end);
      j = std::max(end, j + 1);
    }
  }
  for (int j = 1; j < MM - 1 && hasSolids_; ++j)
    for (int i = 1; i < NN - 1 && !clearRow_[j]; ++i) {
      if (solid(i, j)) continue;
      // Neighbour values of T and C; an insulated solid neighbour mirrors the node itself.
      auto tv = [&](int ii, int jj) {
        return solid(ii, jj) && std::isnan(solidT_(ii, jj)) ? T_(i, j) : T_(ii, jj);
      };
      auto cv = [&](int ii, int jj) { return solid(ii, jj) ? C_(i, j) : C_(ii, jj); };
      const double u = u_(i, j), v = v_(i, j);
      const double tW = tv(i - 1, j), tE = tv(i + 1, j), tS = tv(i, j - 1), tN = tv(i, j + 1);
      const double cW = cv(i - 1, j), cE = cv(i + 1, j), cS = cv(i, j - 1), cN = cv(i, j + 1);

      const double w = omega_(i, j);
      const double wW = omega_(i - 1, j), wE = omega_(i + 1, j), wS = omega_(i, j - 1),
                   wN = omega_(i, j + 1);
      const double t = T_(i, j), c = C_(i, j);
      const double dBdx = p_.GRT * first(X, i, tW, t, tE) + p_.GRC * first(X, i, cW, c, cE);
      const double dBdy = p_.GRT * first(Y, j, tS, t, tN) + p_.GRC * first(Y, j, cS, c, cN);
      dOm(i, j) = -advection(X, i, u, wW, w, wE, 1.0) - advection(Y, j, v, wS, w, wN, 1.0) +
                  second(X, i, wW, w, wE) + second(Y, j, wS, w, wN) +
                  g * (std::cos(a) * dBdx + std::sin(a) * dBdy);

      dT(i, j) = -advection(X, i, u, tW, t, tE, kT) - advection(Y, j, v, tS, t, tN, kT) +
                 kT * (second(X, i, tW, t, tE) + second(Y, j, tS, t, tN));

      const double uc = u + p_.settling * ex, vc = v + p_.settling * ey;
      dC(i, j) = -advection(X, i, uc, cW, c, cE, kC) - advection(Y, j, vc, cS, c, cN, kC) +
                 kC * (second(X, i, cW, c, cE) + second(Y, j, cS, c, cN));
    }
  for (const auto& s : p_.sources) {
    const int i = std::clamp(int(std::lround(s.x / hx_)), 1, NN - 2);
    const int j = std::clamp(int(std::lround(s.y / hy_)), 1, MM - 2);
    // Spread over the node and its four neighbours, so the source is not a single spike; what
    // falls on a wall is taken by the wall's own condition.
    const double heat = s.q / (hx_ * hy_);
    const int di[] = {0, -1, 1, 0, 0}, dj[] = {0, 0, 0, -1, 1};
    const double share[] = {0.5, 0.125, 0.125, 0.125, 0.125};
    for (int k = 0; k < 5; ++k) {
      const int ii = i + di[k], jj = j + dj[k];
      if (ii > 0 && jj > 0 && ii < NN - 1 && jj < MM - 1 && !solid(ii, jj))
        dT(ii, jj) += share[k] * heat;
    }
  }
}

void FlowSolver::step(double dt) {
  updateVelocity();
  updateWallVorticity();
  rates(dOm_, dT_, dC_, 2.0);
  rows(ny_, [&](int j0, int j1) {
    for (int j = j0; j < j1; ++j) {
      double* __restrict w = &omega_(0, j);
      double* __restrict t = &T_(0, j);
      double* __restrict c = &C_(0, j);
      const double* __restrict dw = &dOm_(0, j);
      const double* __restrict dt_ = &dT_(0, j);
      const double* __restrict dc = &dC_(0, j);
      for (int i = 1; i < nx_ - 1; ++i) {
        w[i] += dt * dw[i];
        t[i] += dt * dt_[i];
        c[i] += dt * dc[i];
      }
    }
  });
  const auto& wv = p_.walls;
  applyWallValues(T_, wv.Tup, wv.Tdn, wv.Tlf, wv.Tri, true);
  applyWallValues(C_, wv.Cup, wv.Cdn, wv.Clf, wv.Cri, false);
  solveStreamFunction();
  updateVelocity();
  time_ += dt;
  lastStep_ = dt;
  ++steps_;
  pressureCurrent_ = false;
}

// -lap(PSI) = OM on the fluid nodes with PSI = 0 on the walls and in the solids: a symmetric
// positive definite band matrix, factored once so that every step solves it exactly.
void FlowSolver::factorStreamFunction() {
  const int nx = nx_ - 2, ny = ny_ - 2, n = nx * ny, b = nx;
  const double ax = 1.0 / (hx_ * hx_), ay = 1.0 / (hy_ * hy_);
  bandwidth_ = b;
  band_.assign(std::size_t(n) * (b + 1), 0.0);
  rhs_.assign(n, 0.0);
  auto solidAt = [&](int k) { return solid(k % nx + 1, k / nx + 1); };
  // The matrix entry of row k and column k - d (0 <= d <= b).
  auto entry = [&](int k, int d) {
    if (d == 0) return solidAt(k) ? 1.0 : 2 * (ax + ay);
    const int m = k - d;
    if (solidAt(k) || solidAt(m)) return 0.0;
    if (d == 1 && k % nx != 0) return -ax;
    if (d == b) return -ay;
    return 0.0;
  };
  auto L = [&](int k, int d) -> double& { return band_[std::size_t(k) * (b + 1) + d]; };
  for (int k = 0; k < n; ++k)
    for (int d = std::min(b, k); d >= 0; --d) {
      const int j = k - d;
      double sum = entry(k, d);
      // Columns m below j that both rows k and j reach within the band.
      for (int m = std::max(0, k - b); m < j; ++m) sum -= L(k, k - m) * L(j, j - m);
      L(k, d) = d == 0 ? std::sqrt(sum) : sum / L(j, 0);
    }
  // The solves run along the columns of L, so keep it by columns: column_[k * (b + 1) + d] is
  // L(k + d, k), and both sweeps read memory in order.
  column_.assign(band_.size(), 0.0);
  for (int k = 0; k < n; ++k)
    for (int d = 0; d <= b && k + d < n; ++d) column_[std::size_t(k) * (b + 1) + d] = L(k + d, d);
  band_.clear();
  band_.shrink_to_fit();
}

// The capacitance matrix of the solids' ring and its factor; false (the band factor is used
// then) when the ring is too long for a dense matrix to pay.
bool FlowSolver::factorCapacitance() {
  ring_.clear();
  for (int j = 1; j < ny_ - 1; ++j)
    for (int i = 1; i < nx_ - 1; ++i) {
      if (!solid(i, j)) continue;
      auto fluid = [&](int ii, int jj) {
        return ii > 0 && jj > 0 && ii < nx_ - 1 && jj < ny_ - 1 && !solid(ii, jj);
      };
      if (fluid(i - 1, j) || fluid(i + 1, j) || fluid(i, j - 1) || fluid(i, j + 1))
        ring_.push_back(j * nx_ + i);
    }
  const int k = int(ring_.size());
  if (k > kMaxRing) {
    sine_.reset();
    return false;
  }
  capacitance_.assign(std::size_t(k) * k, 0.0);
  Grid unit(nx_, ny_), response(nx_, ny_);
  for (int b = 0; b < k; ++b) {
    unit.data()[ring_[b]] = 1;
    sine_->solve(unit.data(), response.data(), pool_.get());
    unit.data()[ring_[b]] = 0;
    for (int a = 0; a < k; ++a) capacitance_[std::size_t(a) * k + b] = response.data()[ring_[a]];
  }
  choleskyFactor(capacitance_, k);
  capacitanceFactored_ = true;
  return true;
}

void FlowSolver::solveStreamFunction() {
  if (sine_ && !hasSolids_) {
    sine_->solve(omega_.data(), psi_.data(), pool_.get());
    return;
  }
  if (sine_ && (capacitanceFactored_ || factorCapacitance())) {
    // The vorticity of the fluid alone, then the ring's sources that bring the ring to zero.
    source_ = omega_;
    for (int j = 0; j < ny_; ++j)
      for (int i = 0; i < nx_; ++i)
        if (solid(i, j)) source_(i, j) = 0;
    sine_->solve(source_.data(), psi_.data(), pool_.get());
    const int k = int(ring_.size());
    std::vector<double> q(k);
    for (int a = 0; a < k; ++a) q[a] = -psi_.data()[ring_[a]];
    choleskySolve(capacitance_, k, q);
    for (int a = 0; a < k; ++a) source_.data()[ring_[a]] += q[a];
    sine_->solve(source_.data(), psi_.data(), pool_.get());
    for (int j = 0; j < ny_; ++j)
      for (int i = 0; i < nx_; ++i)
        if (solid(i, j)) psi_(i, j) = 0;
    return;
  }
  if (column_.empty()) factorStreamFunction();
  const int nx = nx_ - 2, ny = ny_ - 2, n = nx * ny, b = bandwidth_;
  for (int k = 0; k < n; ++k)
    rhs_[k] = solid(k % nx + 1, k / nx + 1) ? 0.0 : omega_(k % nx + 1, k / nx + 1);
  // L y = rhs, column by column.
  for (int k = 0; k < n; ++k) {
    const double* __restrict c = &column_[std::size_t(k) * (b + 1)];
    const double y = rhs_[k] / c[0];
    rhs_[k] = y;
    double* __restrict r = &rhs_[k];
    const int m = std::min(b, n - 1 - k);
    for (int d = 1; d <= m; ++d) r[d] -= c[d] * y;
  }
  // L^T x = y: each x a dot product with its column, summed four ways to keep the pipeline full.
  for (int k = n - 1; k >= 0; --k) {
    const double* c = &column_[std::size_t(k) * (b + 1)];
    const double* r = &rhs_[k];
    const int m = std::min(b, n - 1 - k);
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int d = 1;
    for (; d + 3 <= m; d += 4) {
      s0 += c[d] * r[d];
      s1 += c[d + 1] * r[d + 1];
      s2 += c[d + 2] * r[d + 2];
      s3 += c[d + 3] * r[d + 3];
    }
    for (; d <= m; ++d) s0 += c[d] * r[d];
    rhs_[k] = (rhs_[k] - ((s0 + s1) + (s2 + s3))) / c[0];
  }
  for (int k = 0; k < n; ++k) psi_(k % nx + 1, k / nx + 1) = rhs_[k];
}

// lap(p) = div(F) + 2 (du/dx dv/dy - du/dy dv/dx) with the normal derivative of the momentum
// equation on the walls (F the buoyancy force); solid neighbours count as insulated. The mean
// pressure is zero.
void FlowSolver::updatePressure() {
  if (pressureCurrent_) return;
  const int NN = nx_, MM = ny_;
  updateVelocity();
  const double a = p_.ANGLE0 * kDegree, g = gravityFactor(time_);
  const double fx = -std::sin(a) * g, fy = std::cos(a) * g;
  Grid B(NN, MM), S(NN, MM), Gx(NN, MM), Gy(NN, MM);
  // Buoyancy relative to the mean density, so the pressure is the departure from the
  // hydrostatic state of the mixed fluid rather than the head of the whole vessel.
  double sumB = 0;
  int fluid = 0;
  for (int j = 0; j < MM; ++j)
    for (int i = 0; i < NN; ++i) {
      B(i, j) = p_.GRT * T_(i, j) + p_.GRC * C_(i, j);
      if (!solid(i, j)) sumB += B(i, j), ++fluid;
    }
  for (int j = 0; j < MM; ++j)
    for (int i = 0; i < NN; ++i) B(i, j) -= fluid ? sumB / fluid : 0.0;
  auto dx = [&](const Grid& f, int i, int j) {
    if (i == 0) return (f(1, j) - f(0, j)) / hx_;
    if (i == NN - 1) return (f(NN - 1, j) - f(NN - 2, j)) / hx_;
    return (f(i + 1, j) - f(i - 1, j)) / (2 * hx_);
  };
  auto dy = [&](const Grid& f, int i, int j) {
    if (j == 0) return (f(i, 1) - f(i, 0)) / hy_;
    if (j == MM - 1) return (f(i, MM - 1) - f(i, MM - 2)) / hy_;
    return (f(i, j + 1) - f(i, j - 1)) / (2 * hy_);
  };
  for (int j = 0; j < MM; ++j)
    for (int i = 0; i < NN; ++i) {
      S(i, j) = fx * dx(B, i, j) + fy * dy(B, i, j) +
                2 * (dx(u_, i, j) * dy(v_, i, j) - dy(u_, i, j) * dx(v_, i, j));
      Gx(i, j) = fx * B(i, j) - dy(omega_, i, j);
      Gy(i, j) = fy * B(i, j) + dx(omega_, i, j);
    }
  Grid& p = p_field_;
  const double ax = 1.0 / (hx_ * hx_), ay = 1.0 / (hy_ * hy_), diagonal = 2 * (ax + ay);
  // The discrete Neumann problem is solvable only up to a constant and a small inconsistency
  // of the source; removing the mean after every sweep keeps the iteration bounded, and the
  // change after that removal tells when it has settled.
  Grid before = p;
  for (int iteration = 0; iteration < 5000; ++iteration) {
    // A node waits only for its west and south neighbours, so the nodes of one diagonal
    // i + j are independent: sweeping the diagonals in turn gives the same values as rows.
    for (int d = 0; d <= NN + MM - 2; ++d)
      for (int j = std::max(0, d - (NN - 1)); j <= std::min(MM - 1, d); ++j) {
        const int i = d - j;
        if (!hasSolids_ && i > 0 && j > 0 && i < NN - 1 && j < MM - 1) {
          double* const q = &p(i, j);
          const double c = *q;
          const double target = (ax * (q[-1] + q[1]) + ay * (q[-NN] + q[NN]) - S(i, j)) / diagonal;
          *q = c + relax_ * (target - c);
          continue;
        }
        if (solid(i, j)) continue;
        const double c = p(i, j);
        auto at = [&](int ii, int jj) { return solid(ii, jj) ? c : p(ii, jj); };
        const double pW = i == 0 ? at(1, j) - 2 * hx_ * Gx(i, j) : at(i - 1, j);
        const double pE = i == NN - 1 ? at(NN - 2, j) + 2 * hx_ * Gx(i, j) : at(i + 1, j);
        const double pS = j == 0 ? at(i, 1) - 2 * hy_ * Gy(i, j) : at(i, j - 1);
        const double pN = j == MM - 1 ? at(i, MM - 2) + 2 * hy_ * Gy(i, j) : at(i, j + 1);
        const double target = (ax * (pW + pE) + ay * (pS + pN) - S(i, j)) / diagonal;
        p(i, j) = c + relax_ * (target - c);
      }
    double sum = 0;
    int count = 0;
    for (int j = 0; j < MM; ++j)
      for (int i = 0; i < NN; ++i)
        if (!solid(i, j)) sum += p(i, j), ++count;
    const double mean = count ? sum / count : 0;
    double change = 0, size = 1e-30;
    for (int j = 0; j < MM; ++j)
      for (int i = 0; i < NN; ++i) {
        if (solid(i, j)) continue;
        p(i, j) -= mean;
        change = std::max(change, std::abs(p(i, j) - before(i, j)));
        size = std::max(size, std::abs(p(i, j)));
        before(i, j) = p(i, j);
      }
    if (change <= 1e-7 * size) break;
  }
  for (int j = 0; j < MM; ++j)
    for (int i = 0; i < NN; ++i)
      if (solid(i, j)) p(i, j) = 0;
  pressureCurrent_ = true;
}

const Grid& FlowSolver::field(Quantity q) {
  switch (q) {
    case Quantity::Psi:
      return psi_;
    case Quantity::Omega:
      return omega_;
    case Quantity::Temperature:
      return T_;
    case Quantity::Concentration:
      return C_;
    case Quantity::U:
      updateVelocity();
      return u_;
    case Quantity::V:
      updateVelocity();
      return v_;
    case Quantity::Pressure:
      updatePressure();
      return p_field_;
  }
  return psi_;
}

QuantitySummary FlowSolver::summary(Quantity q) {
  const Grid& f = field(q);
  QuantitySummary s;
  bool first = true;
  double sum = 0;
  int count = 0;
  for (int j = ny_ - 1; j >= 0; --j)
    for (int i = 0; i < nx_; ++i) {
      if (solid(i, j)) continue;
      const double x = f(i, j);
      const int column = writtenColumn(i), row = writtenRow(j);
      if (first || x > s.maxValue) s.maxValue = x, s.maxColumn = column, s.maxRow = row;
      if (first || x < s.minValue) s.minValue = x, s.minColumn = column, s.minRow = row;
      first = false;
      sum += x;
      ++count;
    }
  s.mean = count ? sum / count : 0;
  return s;
}

double FlowSolver::nusseltLeft() const {
  const double dT = p_.walls.Tlf >= 0 && p_.walls.Tri >= 0 && p_.walls.Tlf != p_.walls.Tri
                        ? p_.walls.Tlf - p_.walls.Tri
                        : 1.0;
  // The wall gradient of the parabola through the wall node and the next two, by the
  // trapezoid rule up the wall.
  auto flux = [&](int j) {
    return -(X_.low[0] * T_(0, j) + X_.low[1] * T_(1, j) + X_.low[2] * T_(2, j));
  };
  double sum = 0;
  for (int j = 0; j + 1 < ny_; ++j) sum += (flux(j) + flux(j + 1)) / 2 * Y_.hp[j];
  return sum / dT;
}

}  // namespace flow
