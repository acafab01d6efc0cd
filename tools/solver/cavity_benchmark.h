// The differentially heated square cavity of de Vahl Davis (1983): hot left wall, cold right
// wall, insulated top and bottom, Pr = 0.71, run from rest to a steady state.
#pragma once

#include "solver/flow_parameters.h"

namespace flow {

struct CavityResult {
  double Ra = 0;
  int grid = 0;
  double psiMax = 0;   // largest |PSI| in units of the thermal diffusivity
  double nusselt = 0;  // mean Nusselt number of the hot wall
  double tau = 0;      // model time at which the run was taken as steady
  long steps = 0;
};

// The run's parameters for Rayleigh number Ra on an n x n grid.
FlowParameters cavityParameters(double Ra, int n);

// Runs until PSI and Nu change by less than 1e-6 (relative) over 0.05 time units, or until
// tau 10.
CavityResult runCavity(double Ra, int n);

// de Vahl Davis's figures for Ra = 1e3, 1e4, 1e5 (index 0, 1, 2).
inline constexpr double kBenchmarkPsiMax[3] = {1.174, 5.071, 9.612};
inline constexpr double kBenchmarkNusselt[3] = {1.118, 2.243, 4.519};

}  // namespace flow
