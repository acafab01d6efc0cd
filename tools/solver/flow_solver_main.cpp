// flow_solver: runs the reference solver and writes a result file and slides, or prints the
// cavity benchmark table. `flow_solver --help` lists the options.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "solver/cavity_benchmark.h"
#include "solver/flow_parameters.h"
#include "solver/flow_solver.h"
#include "solver/result_writer.h"
#include "solver/slide_bitmap.h"
#include "solver/solver_options.h"

namespace {

using flow::Quantity;

std::string cannotWrite(const std::string& file) {
  return "cannot write " + file + ": " + (errno ? std::strerror(errno) : "write failed");
}

// One line on standard error, rewritten in place while the run goes, when standard error is a
// terminal: how far the model time has come, the steps, the time taken and the time left.
class ProgressLine {
 public:
  ProgressLine(std::string title, double end)
      : shown_(isatty(STDERR_FILENO) == 1), title_(std::move(title)), end_(end) {}
  ~ProgressLine() { clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Takes the line away, so that what follows is written in its place.
  void clear() {
    if (drawn_) std::fputs("\r\x1b[K", stderr);
    drawn_ = false;
  }

  void update(double tau, long steps) {
    if (!shown_) return;
    const auto now = Clock::now();
    // The first step shows it; after that a few times a second.
    if (started_ && now - last_ < std::chrono::milliseconds(200)) return;
    started_ = true;
    last_ = now;
    drawn_ = true;
    const double done = end_ > 0 ? std::clamp(tau / end_, 0.0, 1.0) : 1.0;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    std::string left = "?";
    if (done > 0) left = clock(elapsed * (1 - done) / done);
    std::fprintf(stderr, "\r%-20.20s %3d %%  %ld steps  %s, %s left\x1b[K", title_.c_str(),
                 int(done * 100), steps, clock(elapsed).c_str(), left.c_str());
  }

 private:
  using Clock = std::chrono::steady_clock;
  static std::string clock(double seconds) {
    char text[32];
    if (seconds < 60)
      std::snprintf(text, sizeof text, "%.1f s", seconds);
    else
      std::snprintf(text, sizeof text, "%ld:%02ld", long(seconds) / 60, long(seconds) % 60);
    return text;
  }
  bool shown_, drawn_ = false, started_ = false;
  std::string title_;
  double end_;
  Clock::time_point start_ = Clock::now(), last_ = start_;
};

// Runs the options' run; the result file is written to `partial` and is renamed to its name
// only when the run is complete, so a failed run leaves an earlier file of that name as it
// was. Returns what went wrong, or an empty text.
std::string run(flow::SolverOptions& options, const std::string& partial) {
  const flow::FlowParameters& p = options.parameters;
  const auto start = std::chrono::steady_clock::now();
  flow::FlowSolver solver(p);
  std::ofstream file;
  if (!options.out.empty()) {
    errno = 0;
    file.open(partial, std::ios::binary | std::ios::trunc);
    if (!file) return cannotWrite(options.out);
  }
  flow::ResultWriter writer(file);
  if (file.is_open()) writer.writeHeader(p);
  const long records = std::lround(p.TAUF / p.DTAUG);
  ProgressLine progress(p.title, double(records) * p.DTAUG);
  const auto tick = [&] { progress.update(solver.time(), solver.steps()); };
  for (long r = 1; r <= records; ++r) {
    if (!solver.advanceTo(double(r) * p.DTAUG, tick)) return solver.stopReason();
    // A run that has blown up would write tokens that no reader takes as numbers.
    const auto check = solver.summary(Quantity::Omega);
    if (!std::isfinite(check.maxValue) || !std::isfinite(check.minValue))
      return "the run became unstable at tau " + std::to_string(solver.time());
    if (file.is_open()) {
      errno = 0;
      writer.writeRecord(solver, p.fieldEvery > 0 && r % p.fieldEvery == 0);
      if (!file.flush()) return cannotWrite(options.out);  // a full disk ends the run at once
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
      if (!sf) return cannotWrite(s.file);
      s.done = true;
    }
  }
  for (const auto& s : options.slides)
    if (!s.done) return "no record at or after " + std::to_string(s.tau) + " for " + s.file;
  if (file.is_open()) {
    errno = 0;
    file.close();
    if (!file) return cannotWrite(options.out);
    std::error_code error;
    std::filesystem::rename(partial, options.out, error);
    if (error) return "cannot write " + options.out + ": " + error.message();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto psi = solver.summary(Quantity::Psi);
  progress.clear();
  std::fprintf(stderr,
               "%-20s %ld records, grid %d x %d, %ld steps, tau %.4f, |PSI|max %.4f, Nu %.4f, "
               "%.2f s\n",
               p.title.c_str(), records, solver.nx(), solver.ny(), solver.steps(), solver.time(),
               std::max(std::abs(psi.maxValue), std::abs(psi.minValue)), solver.nusseltLeft(),
               seconds);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  flow::SolverOptions options;
  std::string problem =
      flow::parseSolverOptions(std::vector<std::string>(argv + 1, argv + argc), options);
  if (problem.empty() && options.mode == flow::SolverOptions::Mode::Help) {
    std::cout << flow::kSolverHelp;
    return 0;
  }
  if (problem.empty() && options.mode == flow::SolverOptions::Mode::Benchmark)
    return flow::printBenchmark(std::cout, options.benchmarkGrid) ? 0 : 1;
  const std::string partial = options.out + ".part";
  if (problem.empty()) problem = run(options, partial);
  if (problem.empty()) return 0;
  if (!options.out.empty()) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
  }
  std::cerr << "flow_solver: " << problem << "\n";
  return 2;
}
