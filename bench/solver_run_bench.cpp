// Whole runs of the reference solver as a user makes them, records written to memory: the
// demonstration's natural convection at Ra 1e4 (61 x 61 computed, to tau 0.6) and the
// steady Ra 1e5 slide run; the first on the finest grid, on one thread and on four; and a
// step on the floor, where the stream function goes round solids. The counter is the time
// steps a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "solver/flow_solver.h"
#include "solver/result_writer.h"
#include "solver/solver_options.h"

namespace {

const std::vector<std::string> kCommon = {"--grid", "31", "31",    "--pr", "0.71", "--dtaul", "1",
                                          "--tlf",  "1",  "--tri", "0",    "--t0", "0.5"};

struct Run {
  const char* name;
  std::vector<std::string> args;
};

const Run kRuns[] = {
    {"natconv",
     {"--grt", "14084.507", "--dtaug", "0.002", "--tauf", "0.6", "--fields-every", "50"}},
    {"ra1e5", {"--grt", "140845.07", "--dtaug", "0.05", "--tauf", "1"}},
    // The finest compute grid, where threads may share the steps.
    {"natconv_257",
     {"--grt", "14084.507", "--compute-grid", "257", "257", "--dtaug", "0.0005", "--tauf",
      "0.002"}},
    // A step on the floor: the stream function around solids, from the sine transform and
    // the solids' ring.
    {"step_129",
     {"--grt", "14084.507", "--compute-grid", "129", "129", "--obstacle", "0.6,0,1,0.35", "--dtaug",
      "0.002", "--tauf", "0.01"}},
};

void BM_SolverRun(benchmark::State& state) {
  const Run& run = kRuns[state.range(0)];
  std::vector<std::string> args = kCommon;
  args.insert(args.end(), run.args.begin(), run.args.end());
  args.push_back("--threads");
  args.push_back(std::to_string(state.range(1)));
  flow::SolverOptions options;
  if (const std::string problem = flow::parseSolverOptions(args, options); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  const flow::FlowParameters& p = options.parameters;
  long steps = 0;
  for (auto _ : state) {
    flow::FlowSolver solver(p);
    std::ostringstream out;
    flow::ResultWriter writer(out);
    writer.writeHeader(p);
    const long records = std::lround(p.TAUF / p.DTAUG);
    for (long r = 1; r <= records; ++r) {
      if (!solver.advanceTo(double(r) * p.DTAUG)) {
        state.SkipWithError(solver.stopReason().c_str());
        return;
      }
      writer.writeRecord(solver, p.fieldEvery > 0 && r % p.fieldEvery == 0);
    }
    steps += solver.steps();
    benchmark::DoNotOptimize(out.str().size());
  }
  state.SetLabel(run.name);
  state.counters["steps_per_s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolverRun)
    ->ArgsProduct({{0, 1}, {1}})
    ->Args({2, 1})
    ->Args({2, 4})
    ->Args({3, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
