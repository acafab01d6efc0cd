// The reference solver against de Vahl Davis's table: each case at its default grid, once.
// The counters are the differences in percent; a case off its target (1 % at Ra 1e3 to 1e5,
// 2 % at 1e6) or slower than 30 s is reported as an error.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "solver/cavity_benchmark.h"

namespace {

void BM_CavityBenchmark(benchmark::State& state) {
  const flow::CavityReference& ref = flow::kDeVahlDavis[state.range(0)];
  const int grid = flow::defaultCavityGrid(ref.Ra);
  flow::CavityResult r;
  for (auto _ : state) r = flow::runCavity(ref.Ra, grid);
  auto percent = [](double value, double reference) {
    return 100 * (value - reference) / reference;
  };
  const double mid = percent(r.psiMid, ref.psiMid), nu = percent(r.nusselt, ref.nusselt);
  const double peak = std::isnan(ref.psiMax) ? 0 : percent(r.psiMax, ref.psiMax);
  state.counters["grid"] = grid;
  state.counters["psi_mid_%"] = mid;
  state.counters["psi_max_%"] = peak;
  state.counters["Nu_%"] = nu;
  state.counters["newton"] = r.iterations;
  const double target = ref.Ra < 1e6 ? 1.0 : 2.0;
  if (!r.converged) {
    state.SkipWithError("no steady state");
  } else if (std::abs(mid) > target || std::abs(peak) > target || std::abs(nu) > target) {
    state.SkipWithError(
        ("off the benchmark by more than " + std::to_string(target) + " %").c_str());
  } else if (r.seconds > 30) {
    state.SkipWithError("slower than 30 s");
  }
}
BENCHMARK(BM_CavityBenchmark)
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
