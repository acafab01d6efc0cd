// The reference flow solver: explicit time steps of vorticity, temperature and concentration
// on a uniform grid of nodes, the stream function solved exactly after each step, and the
// pressure from its Poisson equation when asked for. It computes on a grid at least as fine as
// the one written to the result file, and gives the written one by sampling.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "solver/flow_parameters.h"
#include "solver/grid_axis.h"

namespace flow {

class SinePoisson;
class WorkerPool;

// Quantities by the codes of the result files.
enum class Quantity {
  Psi = 1,
  Omega = 2,
  Temperature = 3,
  Concentration = 4,
  U = 5,
  V = 6,
  Pressure = 7
};

// Node values on the NN x MM grid; i runs from the left wall (0) to the right, j from the
// bottom wall (0) upwards.
class Grid {
 public:
  Grid() = default;
  Grid(int nx, int ny, double value = 0) : nx_(nx), ny_(ny), v_(std::size_t(nx) * ny, value) {}
  int nx() const { return nx_; }
  int ny() const { return ny_; }
  double& operator()(int i, int j) { return v_[std::size_t(j) * nx_ + i]; }
  const double& operator()(int i, int j) const { return v_[std::size_t(j) * nx_ + i]; }
  double* data() { return v_.data(); }
  const double* data() const { return v_.data(); }

 private:
  int nx_ = 0, ny_ = 0;
  std::vector<double> v_;
};

// Extremes and mean of a quantity over the computed nodes that are not solid; the positions
// are the column (1 = left) and row (1 = top) of the nearest written node, as the field
// blocks are written.
struct QuantitySummary {
  double maxValue = 0;
  int maxColumn = 1, maxRow = 1;
  double minValue = 0;
  int minColumn = 1, minRow = 1;
  double mean = 0;
};

class FlowSolver {
 public:
  // The parameters must have passed checkParameters.
  explicit FlowSolver(const FlowParameters& parameters);
  ~FlowSolver();
  FlowSolver(const FlowSolver&) = delete;
  FlowSolver& operator=(const FlowSolver&) = delete;

  // Steps until the model time reaches tau exactly (the last step is shortened). False when
  // the run has become unstable (its time step collapsed), or would need more than
  // kMaxNodeSteps node updates to reach the end of the run at its present step.
  // progress, when given, is called after every step.
  bool advanceTo(double tau, const std::function<void()>& progress = {});
  // Why advanceTo stopped.
  const std::string& stopReason() const { return stopReason_; }

  // Replaces the fields by the steady state of the run (psi, omega and T; no obstacles, no
  // concentration buoyancy, no modulation), found by Newton's method from the present fields.
  // Converged when a step changes no field by more than tolerance of its largest value.
  struct SteadyResult {
    bool converged = false;
    int iterations = 0;
    double residual = 0;
  };
  SteadyResult solveSteady(double tolerance = 1e-8, int maxIterations = 60);

  double time() const { return time_; }
  long steps() const { return steps_; }
  double lastStep() const { return lastStep_; }
  const FlowParameters& parameters() const { return p_; }
  // The written grid.
  int NN() const { return p_.NN; }
  int MM() const { return p_.MM; }
  // The compute grid.
  int nx() const { return nx_; }
  int ny() const { return ny_; }
  bool solid(int i, int j) const { return solid_(i, j) != 0; }
  // The threads that share the time steps.
  int threads() const;

  // The values of a quantity on the compute grid; the pressure is brought up to date first.
  const Grid& field(Quantity q);
  // The same on the written grid: the compute nodes at the written places, interpolated
  // bilinearly where the grids do not line up.
  Grid writtenField(Quantity q);
  QuantitySummary summary(Quantity q);
  // Mean heat flux into the fluid through the left wall, per unit of the wall temperature
  // difference (the average Nusselt number of the differentially heated vessel).
  double nusseltLeft() const;

 private:
  int writtenColumn(int i) const;
  int writtenRow(int j) const;
  double gravityFactor(double t) const;
  double stableStep() const;
  void steadyResidual(const std::vector<double>& x, std::vector<double>& r);
  void rates(Grid& dOm, Grid& dT, Grid& dC, double upwindPeclet) const;
  void fluidRates(Grid& dOm, Grid& dT, Grid& dC, double upwindPeclet, int j0, int j1) const;
  void rows(int count, const std::function<void(int, int)>& pass) const;
  void step(double dt);
  void updateVelocity();
  void updateWallVorticity();
  void applyWallValues(Grid& f, double up, double dn, double lf, double ri, bool temperature);
  void factorStreamFunction();
  bool factorCapacitance();
  void solveStreamFunction();
  void updatePressure();

  FlowParameters p_;
  int nx_, ny_;
  GridAxis X_, Y_;  // the compute grid's nodes
  double hx_, hy_;  // their spacing when even
  double time_ = 0, lastStep_ = 0;
  long steps_ = 0;
  std::string stopReason_;
  bool pressureCurrent_ = false;
  Grid psi_, omega_, T_, C_, u_, v_, p_field_;
  Grid solid_, solidT_;  // 1 for solid nodes; the fixed temperature there (NaN: insulated)
  double relax_;
  // Where the sine series cannot serve (solids with a ring too long for a dense capacitance
  // matrix): the banded Cholesky factor of -lap on the interior nodes (solid nodes as identity
  // rows), numbered column fastest; L(k, d) is stored at band_[k * (bandwidth_ + 1) + d].
  int bandwidth_ = 0;
  std::vector<double> band_, column_, rhs_;  // column_: the factor by columns
  // On an even grid the stream function is solved by sine series; solids are held at zero
  // by sources on their nodes next to the fluid (ring_), found from the capacitance matrix:
  // its value at ring node a of a unit source at ring node b, kept as its Cholesky factor.
  std::unique_ptr<SinePoisson> sine_;
  std::vector<int> ring_;
  std::vector<double> capacitance_;
  bool capacitanceFactored_ = false;  // also when the ring is empty and capacitance_ with it
  Grid source_;                       // the right-hand side of a solve
  std::unique_ptr<WorkerPool> pool_;
  bool hasSolids_ = false;
  std::vector<char> clearRow_;       // no solid in the row or next to it
  Grid dOm_, dT_, dC_;               // the rates of a time step
  std::vector<double> gapX_, gapY_;  // the smaller spacing next to each node
};

}  // namespace flow
