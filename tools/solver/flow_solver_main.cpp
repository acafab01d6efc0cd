// flow_solver: runs the reference solver and writes a result file and slides, or prints the
// cavity benchmark table. `flow_solver --help` lists the options.
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "solver/cavity_benchmark.h"
#include "solver/flow_parameters.h"
#include "solver/flow_solver.h"
#include "solver/result_writer.h"
#include "solver/slide_bitmap.h"
#include "solver/solver_options.h"

namespace {

using flow::Quantity;

[[noreturn]] void fail(const std::string& what) {
  std::cerr << "flow_solver: " << what << "\n";
  std::exit(2);
}

[[noreturn]] void failWrite(const std::string& file) {
  fail("cannot write " + file + ": " + (errno ? std::strerror(errno) : "write failed"));
}

}  // namespace

int main(int argc, char** argv) {
  flow::SolverOptions options;
  if (const std::string problem =
          flow::parseSolverOptions(std::vector<std::string>(argv + 1, argv + argc), options);
      !problem.empty())
    fail(problem);
  if (options.mode == flow::SolverOptions::Mode::Help) {
    std::cout << flow::kSolverHelp;
    return 0;
  }
  if (options.mode == flow::SolverOptions::Mode::Benchmark)
    return flow::printBenchmark(std::cout, options.benchmarkGrid) ? 0 : 1;

  const flow::FlowParameters& p = options.parameters;
  const auto start = std::chrono::steady_clock::now();
  flow::FlowSolver solver(p);
  std::ofstream file;
  if (!options.out.empty()) {
    errno = 0;
    file.open(options.out, std::ios::binary | std::ios::trunc);
    if (!file) failWrite(options.out);
  }
  flow::ResultWriter writer(file);
  if (file.is_open()) writer.writeHeader(p);
  const long records = std::lround(p.TAUF / p.DTAUG);
  for (long r = 1; r <= records; ++r) {
    // A run that has blown up would write tokens that no reader takes as numbers.
    if (!solver.advanceTo(double(r) * p.DTAUG)) fail(solver.stopReason());
    const auto check = solver.summary(Quantity::Omega);
    if (!std::isfinite(check.maxValue) || !std::isfinite(check.minValue))
      fail("the run became unstable at tau " + std::to_string(solver.time()));
    if (file.is_open()) {
      writer.writeRecord(solver, p.fieldEvery > 0 && r % p.fieldEvery == 0);
      if (!file) failWrite(options.out);  // a full disk ends the run at once
    }
    for (auto& s : options.slides) {
      if (s.done || s.tau > solver.time() + 1e-9) continue;
      flow::SlideBitmap slide(options.slideWidth, options.slideHeight);
      const bool positive =
          s.quantity == Quantity::Temperature || s.quantity == Quantity::Concentration;
      flow::drawIsolines(slide, solver.field(s.quantity), p.aspect, p.obstacles, !positive);
      errno = 0;
      std::ofstream sf(s.file, std::ios::binary | std::ios::trunc);
      slide.writeWords(sf);
      sf.close();
      if (!sf) failWrite(s.file);
      s.done = true;
    }
  }
  for (const auto& s : options.slides)
    if (!s.done) fail("no record at or after " + std::to_string(s.tau) + " for " + s.file);
  if (file.is_open()) {
    errno = 0;
    file.close();
    if (!file) failWrite(options.out);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto psi = solver.summary(Quantity::Psi);
  std::fprintf(stderr,
               "%-20s %ld records, grid %d x %d, %ld steps, tau %.4f, |PSI|max %.4f, Nu %.4f, "
               "%.2f s\n",
               p.title.c_str(), records, solver.nx(), solver.ny(), solver.steps(), solver.time(),
               std::max(std::abs(psi.maxValue), std::abs(psi.minValue)), solver.nusseltLeft(),
               seconds);
  return 0;
}
