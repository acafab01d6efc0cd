/*
 * Solves the heated cavity at each reference Rayleigh number and prints the stream function and
 * Nusselt number beside the published values. For each row printBenchmark picks a grid and
 * runCavity sets up the parameters, solves, and only then reads the fields, using interpolation to
 * get values between nodes. A run that fails to converge still gets its row, but makes the final
 * result false.
 */
#include "solver/cavity_benchmark.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "solver/flow_solver.h"

namespace flow {

namespace {

// The value of f at (x, y) in grid units, bilinearly.
double valueAt(const Grid& f, double x, double y) {
  // Stopping one cell short keeps i + 1 on the grid: with 41 nodes, x = 40 gives i = 39 and a = 1,
  // the last node exactly.
  const int i = std::clamp(int(x), 0, f.nx() - 2), j = std::clamp(int(y), 0, f.ny() - 2);
  const double a = x - i, b = y - j;
  return (1 - a) * (1 - b) * f(i, j) + a * (1 - b) * f(i + 1, j) + (1 - a) * b * f(i, j + 1) +
         a * b * f(i + 1, j + 1);
}

// The largest |f|: the peak of the quadratic through the largest node and its eight
// neighbours.
double peakOf(const Grid& f) {
  // Only inner nodes are searched, so all eight neighbours exist; the grid needs at least three
  // nodes each way.
  int bi = 1, bj = 1;
  for (int j = 1; j < f.ny() - 1; ++j)
    for (int i = 1; i < f.nx() - 1; ++i)
      if (std::abs(f(i, j)) > std::abs(f(bi, bj))) bi = i, bj = j;
  // Turns a negative extreme into a maximum, so the result is never negative.
  const double s = f(bi, bj) < 0 ? -1 : 1;
  auto g = [&](int di, int dj) { return s * f(bi + di, bj + dj); };
  const double gx = (g(1, 0) - g(-1, 0)) / 2, gy = (g(0, 1) - g(0, -1)) / 2;
  const double hxx = g(1, 0) - 2 * g(0, 0) + g(-1, 0), hyy = g(0, 1) - 2 * g(0, 0) + g(0, -1);
  const double hxy = (g(1, 1) - g(1, -1) - g(-1, 1) + g(-1, -1)) / 4;
  const double det = hxx * hyy - hxy * hxy;
  // Without a true maximum, as in a field of zeros where det is 0, the node's own value stands and
  // nothing is divided by det.
  if (!(hxx < 0 && det > 0)) return g(0, 0);
  // The peak is at -H^-1 grad, and rises by grad . H^-1 grad / 2 above the node.
  const double dx = -(hyy * gx - hxy * gy) / det, dy = -(hxx * gy - hxy * gx) / det;
  // A peak more than one node away lies outside the points fitted, so it is not used.
  if (std::abs(dx) > 1 || std::abs(dy) > 1) return g(0, 0);
  // With gx = 0.1, gy = 0, hxx = hyy = -0.4 and hxy = 0, dx is 0.25 and the peak is 0.0125 above
  // the node.
  return g(0, 0) + (gx * dx + gy * dy) / 2;
}

}  // namespace

FlowParameters cavityParameters(double Ra, int n) {
  FlowParameters p;
  p.title = "DE VAHL DAVIS CAVITY";
  // NN and MM are capped at kMaxGrid, while computeNN and computeMM take n uncapped.
  p.NN = p.MM = std::min(n, kMaxGrid);
  p.computeNN = p.computeMM = n;
  p.PR = 0.71;
  // The Rayleigh number is GRT times PR, so Ra = 1e4 gives GRT of about 14085.
  p.GRT = Ra / p.PR;
  p.DTAUL = 1;  // the stability limit decides
  p.DTAUG = 0.05;
  p.TAUF = 10;
  p.walls.Tlf = 1;
  p.walls.Tri = 0;
  p.initialT = 0.5;
  return p;
}

// The bounds are inclusive: 1e4 still gets 41 nodes a side and 1e5 gets 61.
int defaultCavityGrid(double Ra) {
  if (Ra <= 1e4) return 41;
  if (Ra <= 1e5) return 61;
  return 81;
}

CavityResult runCavity(double Ra, int n, double stretch) {
  const auto start = std::chrono::steady_clock::now();
  FlowParameters p = cavityParameters(Ra, n);
  p.stretch = stretch;
  FlowSolver solver(p);
  const auto steady = solver.solveSteady();
  CavityResult r;
  r.Ra = Ra;
  r.grid = n;
  r.converged = steady.converged;
  r.iterations = steady.iterations;
  // PSI is in units of the viscosity: PR times it is in those of the thermal diffusivity.
  const Grid& psi = solver.field(Quantity::Psi);
  // An odd n has a node at the centre (n = 41 gives 20); an even one averages the four around it.
  r.psiMid = std::abs(valueAt(psi, (n - 1) / 2.0, (n - 1) / 2.0)) * p.PR;
  r.psiMax = peakOf(psi) * p.PR;
  r.nusselt = solver.nusseltLeft();
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

bool printBenchmark(std::ostream& out, int n) {
  char line[200];
  out << "de Vahl Davis cavity, Pr = 0.71: the steady state by Newton's method on a grid drawn\n"
         "towards the walls (stretch "
      << kCavityStretch << "); diff = (value - ref) / ref\n";
  // The column widths match those of the row format below; change both together.
  std::snprintf(line, sizeof line, "%7s %8s %8s %8s %6s %8s %8s %6s %8s %8s %6s %5s %7s\n", "Ra",
                "grid", "|psi|mid", "ref", "diff", "psi_max", "ref", "diff", "Nu", "ref", "diff",
                "steps", "sec");
  out << line;
  bool ok = true;
  for (const CavityReference& ref : kDeVahlDavis) {
    // An n of 0 chooses the grid separately for each Rayleigh number.
    const int grid = n ? n : defaultCavityGrid(ref.Ra);
    const CavityResult r = runCavity(ref.Ra, grid);
    ok = ok && r.converged;
    auto diff = [](double value, double reference) {
      char text[16];
      std::snprintf(text, sizeof text, "%5.2f%%", 100 * (value - reference) / reference);
      return std::string(text);
    };
    char gridText[16], psiRef[16];
    std::snprintf(gridText, sizeof gridText, "%dx%d", grid, grid);
    std::snprintf(psiRef, sizeof psiRef, "%.3f", ref.psiMax);
    // The strings from diff live until this call ends, so their c_str() pointers hold. A NaN
    // psiMax reference prints as a dash, with no difference.
    std::snprintf(line, sizeof line,
                  "%7.0e %8s %8.3f %8.3f %6s %8.3f %8s %6s %8.3f %8.3f %6s %5d %7.2f%s\n", ref.Ra,
                  gridText, r.psiMid, ref.psiMid, diff(r.psiMid, ref.psiMid).c_str(), r.psiMax,
                  std::isnan(ref.psiMax) ? "-" : psiRef,
                  std::isnan(ref.psiMax) ? "-" : diff(r.psiMax, ref.psiMax).c_str(), r.nusselt,
                  ref.nusselt, diff(r.nusselt, ref.nusselt).c_str(), r.iterations, r.seconds,
                  r.converged ? "" : "  (not converged)");
    out << line;
  }
  return ok;
}

}  // namespace flow
