// Parameters of one run of the reference flow solver: natural convection of heat and
// concentration in a rectangular vessel (Boussinesq, stream function and vorticity).
//
// Scales: length the vessel height H, time H^2/nu, velocity nu/H, stream function nu.
//   d(OM)/dt + u.grad(OM) = lap(OM) + g(t) (cos a dB/dx + sin a dB/dy),  B = GRT T + GRC C
//   dT/dt + u.grad(T)     = lap(T) / PR + heat sources
//   dC/dt + (u + ws e).grad(C) = lap(C) / PL
//   lap(PSI) = -OM,  u = dPSI/dy,  v = -dPSI/dx
// where a = ANGLE0 in degrees, e = (sin a, -cos a) the direction of gravity, g(t) = 1 + AMP
// sin(OMEGA t) and ws the settling velocity of the suspended phase along e.
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace flow {

// The largest grid the post-processor holds in either direction.
inline constexpr int kMaxGrid = 31;
// The largest grid the solver computes on.
inline constexpr int kMaxComputeGrid = 257;
// The most threads a run may be given.
inline constexpr int kMaxThreads = 64;
// The most records of one run.
inline constexpr int kMaxRecords = 100000;
// The most node updates of one run (steps times compute nodes): a few minutes of computing,
// fifteen times the longest run of the demonstration, so that a flow too fast for its grid
// ends the run with a message instead of keeping the machine busy for hours.
inline constexpr double kMaxNodeSteps = 2e9;

// A solid rectangle inside the vessel, in domain coordinates (x from 0 to the aspect ratio, y
// from 0 to 1, y upwards). Its temperature is fixed when `temperature` is a number, and its
// surface is insulated when it is NaN.
struct Obstacle {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double temperature = std::nan("");
};

// A heat source of total strength q at the grid node nearest to (x, y), half of it there and
// an eighth at each of the four nodes around it.
struct HeatSource {
  double x = 0, y = 0, q = 0;
};

// Boundary value of a wall; a negative value stands for an insulated wall (no flux).
struct WallValues {
  double Tup = -1, Cup = -1, Tdn = -1, Cdn = -1, Tlf = -1, Clf = -1, Tri = -1, Cri = -1;
};

struct FlowParameters {
  std::string title = "REFERENCE RUN";
  int titleNumber = 1;
  int NN = 31, MM = 31;              // the grid written to the result file
  int computeNN = 0, computeMM = 0;  // the grid computed on; 0: the written one
  double GRT = 0, GRC = 0, PR = 1, PL = 1;
  double aspect = 1;     // width / height of the vessel (header extra1)
  double amplitude = 0;  // modulation of gravity (header extra2)
  double settling = 0;   // settling velocity ws (header extra3)
  double DTAUL = 1e-3;   // largest time step; the solver takes smaller ones when stability asks
  double DTAUG = 1e-2;   // interval between written records
  double TAUF = 1;       // final time
  double ANGLE0 = 0;     // tilt of gravity from the downward vertical, degrees
  double OMEGA = 0;      // angular frequency of the modulation
  WallValues walls;
  double initialT = 0, initialC = 0;
  // Amplitude of a small lopsided disturbance of the initial temperature, which lets a layer
  // heated from below turn over (an exactly symmetric start never would).
  double perturbation = 0;
  std::vector<Obstacle> obstacles;
  std::vector<HeatSource> sources;
  int fieldEvery = 0;  // write field blocks every this many records (0: never)
  // Draws the compute nodes towards the walls (0: evenly spaced, below 1). Only the steady
  // solve takes it; time steps need even spacing.
  double stretch = 0;
  // Threads that share the time steps (0: as many as pay on the grid); not written anywhere,
  // and the results are the same for any number.
  int threads = 0;
};

// Empty when the parameters can be run, otherwise what is wrong with them.
std::string checkParameters(const FlowParameters& p);

}  // namespace flow
