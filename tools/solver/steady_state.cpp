// The steady state of a run by Newton's method on the solver's own equations: stream
// function, vorticity and temperature at every node inside, the walls' values from them as
// the time steps take them. Central differences throughout (no step needs their stability).
// The Jacobian is taken by differences, a colour of nodes at a time: the equations of a node
// reach only the node and its four neighbours, and (i + 3 j) mod 5 gives those five nodes five
// different colours, so no equation sees two nodes of one colour.
// Pseudo time steps that grow as the residual falls carry the iteration from rest to the
// solution, then it is Newton's.
#include <algorithm>
#include <cmath>

#include "solver/band_matrix.h"
#include "solver/flow_solver.h"

namespace flow {

namespace {

constexpr int kFields = 3;  // psi, omega, T

}  // namespace

void FlowSolver::steadyResidual(const std::vector<double>& x, std::vector<double>& r) {
  const int mx = nx_ - 2, my = ny_ - 2;
  for (int j = 1; j <= my; ++j)
    for (int i = 1; i <= mx; ++i) {
      const std::size_t k = std::size_t((j - 1) * mx + (i - 1)) * kFields;
      psi_(i, j) = x[k];
      omega_(i, j) = x[k + 1];
      T_(i, j) = x[k + 2];
    }
  const auto& w = p_.walls;
  applyWallValues(T_, w.Tup, w.Tdn, w.Tlf, w.Tri, true);
  updateVelocity();
  updateWallVorticity();
  Grid dOm, dT, dC;
  rates(dOm, dT, dC, INFINITY);
  r.resize(x.size());
  for (int j = 1; j <= my; ++j)
    for (int i = 1; i <= mx; ++i) {
      const std::size_t k = std::size_t((j - 1) * mx + (i - 1)) * kFields;
      r[k] = X_.d2m[i] * psi_(i - 1, j) + X_.d2c[i] * psi_(i, j) + X_.d2p[i] * psi_(i + 1, j) +
             Y_.d2m[j] * psi_(i, j - 1) + Y_.d2c[j] * psi_(i, j) + Y_.d2p[j] * psi_(i, j + 1) +
             omega_(i, j);
      r[k + 1] = dOm(i, j);
      r[k + 2] = dT(i, j);
    }
}

FlowSolver::SteadyResult FlowSolver::solveSteady(double tolerance, int maxIterations) {
  SteadyResult result;
  if (!p_.obstacles.empty() || p_.GRC != 0 || p_.OMEGA != 0) return result;
  const int mx = nx_ - 2, my = ny_ - 2, n = mx * my * kFields;
  const int band = kFields * mx + kFields - 1;
  std::vector<double> x(n), r, rp, dx(n);
  for (int j = 1; j <= my; ++j)
    for (int i = 1; i <= mx; ++i) {
      const std::size_t k = std::size_t((j - 1) * mx + (i - 1)) * kFields;
      x[k] = psi_(i, j);
      x[k + 1] = omega_(i, j);
      x[k + 2] = T_(i, j);
    }
  auto norm = [](const std::vector<double>& v) {
    double s = 0;
    for (double e : v) s += e * e;
    return std::sqrt(s);
  };
  BandMatrix J(n, band, band);
  // The first pseudo step: a hundred explicit steps' worth.
  double dt = 100 * stableStep();
  steadyResidual(x, r);
  double residual = norm(r);
  for (int iteration = 1; iteration <= maxIterations; ++iteration) {
    result.iterations = iteration;
    // Columns of one colour and one field at a time: (i + 3 j) mod 5 tells nodes whose
    // neighbourhoods do not overlap.
    J.clear();
    for (int colour = 0; colour < 5; ++colour)
      for (int f = 0; f < kFields; ++f) {
        std::vector<double> xp = x;
        double scale = 0;
        for (int k = f; k < n; k += kFields) scale = std::max(scale, std::abs(x[k]));
        const double eps = 1e-7 * std::max(scale, 1e-3);
        bool any = false;
        for (int j = 1; j <= my; ++j)
          for (int i = 1; i <= mx; ++i)
            if ((i + 3 * j) % 5 == colour) {
              xp[std::size_t((j - 1) * mx + (i - 1)) * kFields + f] += eps;
              any = true;
            }
        if (!any) continue;
        steadyResidual(xp, rp);
        for (int j = 1; j <= my; ++j)
          for (int i = 1; i <= mx; ++i) {
            if ((i + 3 * j) % 5 != colour) continue;
            const int column = ((j - 1) * mx + (i - 1)) * kFields + f;
            const int di[] = {0, -1, 1, 0, 0}, dj[] = {0, 0, 0, -1, 1};
            for (int d = 0; d < 5; ++d) {
              const int ii = i + di[d], jj = j + dj[d];
              if (ii < 1 || jj < 1 || ii > mx || jj > my) continue;
              const int node = ((jj - 1) * mx + (ii - 1)) * kFields;
              for (int g = 0; g < kFields; ++g)
                J.at(node + g, column) = -(rp[node + g] - r[node + g]) / eps;
            }
          }
      }
    // Pseudo time on vorticity and temperature: (I / dt - J) dx = r.
    if (std::isfinite(dt))
      for (int k = 0; k < n; ++k)
        if (k % kFields != 0) J.at(k, k) += 1.0 / dt;
    if (!J.factor()) return result;
    dx = r;
    J.solve(dx);
    std::vector<double> trial = x;
    for (int k = 0; k < n; ++k) trial[k] += dx[k];
    std::vector<double> rt;
    steadyResidual(trial, rt);
    const double next = norm(rt);
    if (!std::isfinite(next) || next > 2 * residual) {
      // Too long a pseudo step: take a shorter one from the same place.
      dt = std::isfinite(dt) ? dt / 4 : 1e3 * stableStep();
      steadyResidual(x, r);
      continue;
    }
    // Converged when the step changes every field by less than tolerance of its size.
    bool small = true;
    for (int f = 0; f < kFields; ++f) {
      double size = 0, change = 0;
      for (int k = f; k < n; k += kFields) {
        size = std::max(size, std::abs(trial[k]));
        change = std::max(change, std::abs(dx[k]));
      }
      small = small && change <= tolerance * std::max(size, 1e-12);
    }
    x = std::move(trial);
    r = std::move(rt);
    dt = std::isfinite(dt) ? dt * std::clamp(residual / next, 0.5, 10.0) : dt;
    if (dt > 1e6) dt = INFINITY;
    residual = next;
    result.residual = residual;
    if (small) {
      result.converged = true;
      break;
    }
  }
  steadyResidual(x, r);  // leaves the fields at x
  pressureCurrent_ = false;
  return result;
}

}  // namespace flow
