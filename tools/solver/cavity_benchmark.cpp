#include "solver/cavity_benchmark.h"

#include <algorithm>
#include <cmath>

#include "solver/flow_solver.h"

namespace flow {

FlowParameters cavityParameters(double Ra, int n) {
  FlowParameters p;
  p.title = "DE VAHL DAVIS CAVITY";
  p.NN = p.MM = n;
  p.PR = 0.71;
  p.GRT = Ra / p.PR;
  p.DTAUL = 1;  // the stability limit decides
  p.DTAUG = 0.05;
  p.TAUF = 10;
  p.walls.Tlf = 1;
  p.walls.Tri = 0;
  p.initialT = 0.5;
  return p;
}

CavityResult runCavity(double Ra, int n) {
  const FlowParameters p = cavityParameters(Ra, n);
  FlowSolver solver(p);
  auto psiMax = [&] {
    const auto s = solver.summary(Quantity::Psi);
    return std::max(std::abs(s.maxValue), std::abs(s.minValue)) * p.PR;
  };
  double lastPsi = 0, lastNu = 0;
  for (int k = 1; k * p.DTAUG <= p.TAUF + 1e-9; ++k) {
    solver.advanceTo(k * p.DTAUG);
    const double psi = psiMax(), nu = solver.nusseltLeft();
    const bool steady =
        std::abs(psi - lastPsi) <= 1e-6 * psi && std::abs(nu - lastNu) <= 1e-6 * std::abs(nu);
    lastPsi = psi;
    lastNu = nu;
    if (steady) break;
  }
  return {Ra, n, lastPsi, lastNu, solver.time(), solver.steps()};
}

}  // namespace flow
