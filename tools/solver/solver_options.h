// The command line of flow_solver, read into a run's parameters and its outputs. Every number
// is checked here, before anything is computed or written: a value out of range, not a number
// or missing is a problem named in one line.
#pragma once

#include <string>
#include <vector>

#include "solver/flow_parameters.h"
#include "solver/flow_solver.h"

namespace flow {

// Isolines of a quantity at the first record at or after tau, written to file.
struct SlideRequest {
  double tau = 0;
  Quantity quantity = Quantity::Psi;
  std::string file;
  bool done = false;
};

struct SolverOptions {
  enum class Mode { Run, Help, Benchmark } mode = Mode::Run;
  FlowParameters parameters;
  std::string out;
  std::vector<SlideRequest> slides;
  int slideWidth = 304, slideHeight = 250;
  int benchmarkGrid = 0;  // 0: the benchmark's own default
};

// The largest compute grid of the benchmark, whose steady solve holds a band matrix of
// 3 (N - 2)^2 rows.
inline constexpr int kMaxBenchmarkGrid = 129;

// Reads the arguments (without the program name). Returns what is wrong with them, or an
// empty text when options holds a run that checkParameters accepts.
std::string parseSolverOptions(const std::vector<std::string>& args, SolverOptions& options);

// The compute grid used when the command line does not choose one: a node between each two
// written nodes, so the written fields are samples of the computed ones.
int defaultComputeGrid(int written);

// An upper bound of the bytes the run writes to its result file.
double resultFileBytes(const FlowParameters& p);

extern const char* const kSolverHelp;

}  // namespace flow
