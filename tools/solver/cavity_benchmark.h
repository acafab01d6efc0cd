// The differentially heated square cavity of de Vahl Davis (1983): hot left wall, cold right
// wall, insulated top and bottom, Pr = 0.71, its steady state compared with his table.
#pragma once

#include <cmath>
#include <ostream>

#include "solver/flow_parameters.h"

namespace flow {

// de Vahl Davis's figures (Int. J. Numer. Methods Fluids 3, 249-264, 1983), in units of the
// thermal diffusivity: |psi| at the centre, the largest |psi| where the table gives it apart
// from the centre's (NaN where it does not), and the mean Nusselt number of the hot wall.
struct CavityReference {
  double Ra, psiMid, psiMax, nusselt;
};
inline constexpr CavityReference kDeVahlDavis[4] = {{1e3, 1.174, NAN, 1.118},
                                                    {1e4, 5.071, NAN, 2.243},
                                                    {1e5, 9.111, 9.612, 4.519},
                                                    {1e6, 16.32, 16.750, 8.800}};

struct CavityResult {
  double Ra = 0;
  int grid = 0;
  double psiMid = 0;   // |PSI| at the centre
  double psiMax = 0;   // largest |PSI|, between the nodes as the quadratic through them has it
  double nusselt = 0;  // mean Nusselt number of the hot wall
  bool converged = false;
  int iterations = 0;  // Newton steps
  double seconds = 0;
};

// The run's parameters for Rayleigh number Ra on an n x n compute grid (the written grid at
// most 31 x 31).
FlowParameters cavityParameters(double Ra, int n);

// The compute grid the benchmark uses at Ra by default: fine enough for 1 % at Ra 1e3 to 1e5
// and 2 % at 1e6.
int defaultCavityGrid(double Ra);

// How far the benchmark draws its nodes towards the walls (FlowParameters::stretch): the
// spacing at the walls is 0.3 of the even one, at the centre 1.7 of it.
inline constexpr double kCavityStretch = 0.7;

// The steady state at Ra on an n x n grid, from rest.
CavityResult runCavity(double Ra, int n, double stretch = kCavityStretch);

// Runs the four cases (on n x n, or each on its default grid when n is 0) and prints each
// beside de Vahl Davis's figures. False when a case did not converge.
bool printBenchmark(std::ostream& out, int n);

}  // namespace flow
