#include "solver/flow_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "solver/cavity_benchmark.h"
#include "solver/worker_pool.h"
#include "support/shell.h"

namespace {

using flow::FlowParameters;
using flow::FlowSolver;
using flow::Quantity;

// The benchmark table on a coarse grid: every compared value beside its reference, close to
// it (the default grids and their 1 % are bench/cavity_bench.cpp's).
TEST(FlowSolver, BenchmarkTableComparesLikeWithLike) {
  std::ostringstream out;
  ASSERT_TRUE(flow::printBenchmark(out, 25)) << out.str();
  std::istringstream in(out.str());
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    double Ra = 0;
    std::string grid, psiMaxRef, psiMaxDiff;
    double psiMid = 0, psiMidRef = 0, psiMax = 0, nu = 0, nuRef = 0;
    std::string psiMidDiff, nuDiff;
    if (!(row >> Ra >> grid >> psiMid >> psiMidRef >> psiMidDiff >> psiMax >> psiMaxRef >>
          psiMaxDiff >> nu >> nuRef >> nuDiff))
      continue;
    const auto& ref = flow::kDeVahlDavis[rows++];
    SCOPED_TRACE(line);
    EXPECT_EQ(Ra, ref.Ra);
    EXPECT_EQ(grid, "25x25");
    EXPECT_EQ(psiMidRef, ref.psiMid);
    EXPECT_EQ(nuRef, ref.nusselt);
    const double bound = ref.Ra < 1e6 ? 0.05 : 0.12;
    EXPECT_NEAR(psiMid, ref.psiMid, bound * ref.psiMid);
    EXPECT_NEAR(nu, ref.nusselt, bound * ref.nusselt);
    if (std::isnan(ref.psiMax)) {
      EXPECT_EQ(psiMaxRef, "-");
    } else {
      EXPECT_NEAR(std::stod(psiMaxRef), ref.psiMax, 5e-4);
      EXPECT_NEAR(psiMax, ref.psiMax, bound * ref.psiMax);
    }
  }
  EXPECT_EQ(rows, 4);
}

// Newton's steady state is the end of the time steps on the same grid (at a Rayleigh number
// where the steps' advection is central too), and the written grid samples the computed one.
TEST(FlowSolver, SteadyStateIsWhereTheTimeStepsEndAndIsWrittenAsSamples) {
  FlowParameters p = flow::cavityParameters(1e3, 17);
  p.NN = p.MM = 9;
  FlowSolver stepped(p), steady(p);
  ASSERT_TRUE(stepped.advanceTo(3.0));
  const auto result = steady.solveSteady();
  ASSERT_TRUE(result.converged);
  EXPECT_LT(result.iterations, 20);
  EXPECT_NEAR(steady.nusseltLeft(), stepped.nusseltLeft(), 1e-6);
  const auto a = steady.summary(Quantity::Psi), b = stepped.summary(Quantity::Psi);
  EXPECT_NEAR(a.minValue, b.minValue, 1e-6 * std::abs(b.minValue));
  EXPECT_EQ(a.minColumn, b.minColumn);
  EXPECT_EQ(a.minRow, b.minRow);

  const flow::Grid& fine = steady.field(Quantity::Temperature);
  const flow::Grid written = steady.writtenField(Quantity::Temperature);
  ASSERT_EQ(written.nx(), 9);
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 9; ++i) EXPECT_EQ(written(i, j), fine(2 * i, 2 * j)) << i << " " << j;
  // The fine minimum of PSI sits at the centre: row and column 5 of 9 written.
  EXPECT_EQ(a.minColumn, 5);
  EXPECT_EQ(a.minRow, 5);
  // Steps cannot run on a grid drawn towards the walls.
  p.stretch = 0.5;
  FlowSolver stretched(p);
  EXPECT_FALSE(stretched.advanceTo(0.1));
}

FlowParameters heatedFromLeft(double angle, double perturbation = 0) {
  FlowParameters p = flow::cavityParameters(1e4, 13);
  p.ANGLE0 = angle;
  p.perturbation = perturbation;
  return p;
}

double psiAbsMax(FlowSolver& s) {
  const auto q = s.summary(Quantity::Psi);
  return std::max(std::abs(q.maxValue), std::abs(q.minValue));
}

// The tilt of gravity decides the flow: hot side up is still, hot side down turns over, and
// gravity turned upside down mirrors the circulation.
TEST(FlowSolver, GravityDirectionDecidesTheFlow) {
  FlowSolver upright(heatedFromLeft(0)), stable(heatedFromLeft(90)),
      unstable(heatedFromLeft(-90, 0.01)), flipped(heatedFromLeft(180));
  for (FlowSolver* s : {&upright, &stable, &unstable, &flipped}) s->advanceTo(1.0);

  EXPECT_LT(psiAbsMax(stable), 1e-6);
  EXPECT_NEAR(stable.nusseltLeft(), 1.0, 1e-3);  // pure conduction
  EXPECT_GT(unstable.nusseltLeft(), 1.5);
  EXPECT_GT(upright.nusseltLeft(), 1.5);

  // Hot fluid rises along the left wall: clockwise, so PSI is negative inside.
  const auto up = upright.summary(Quantity::Psi), down = flipped.summary(Quantity::Psi);
  EXPECT_LT(up.minValue, -1.0);
  EXPECT_NEAR(down.maxValue, -up.minValue, 1e-6 * std::abs(up.minValue));
  EXPECT_EQ(down.maxColumn, up.minColumn);
  EXPECT_EQ(down.maxRow, 14 - up.minRow);  // mirrored top to bottom on 13 rows
}

TEST(FlowSolver, WallValuesObstaclesAndSources) {
  FlowParameters p;
  p.NN = p.MM = 11;
  p.GRT = 0;
  p.walls = {};  // all walls insulated
  p.walls.Tup = 0;
  p.obstacles.push_back({0.4, 0.0, 0.6, 0.3, 0.8});
  p.sources.push_back({0.2, 0.5, 0.05});
  p.initialT = 0;
  FlowSolver s(p);
  s.advanceTo(0.2);
  const auto& T = s.field(Quantity::Temperature);
  EXPECT_DOUBLE_EQ(T(5, 1), 0.8);   // inside the obstacle
  EXPECT_DOUBLE_EQ(T(3, 10), 0.0);  // the cold top
  EXPECT_GT(T(2, 5), T(8, 5));      // heated near the source
  EXPECT_TRUE(s.solid(5, 2));
  EXPECT_FALSE(s.solid(5, 4));
  EXPECT_DOUBLE_EQ(T(0, 5), (4 * T(1, 5) - T(2, 5)) / 3);  // insulated left wall
  EXPECT_EQ(s.field(Quantity::Psi)(5, 2), 0.0);
}

TEST(FlowSolver, BuoyantConcentrationAndSettling) {
  FlowParameters p = heatedFromLeft(0);
  p.GRT = 0;
  p.GRC = 1e4;
  p.walls = {};
  p.walls.Clf = 1;
  p.walls.Cri = 0;
  FlowSolver solutal(p);
  solutal.advanceTo(0.5);
  EXPECT_LT(solutal.summary(Quantity::Psi).minValue, -1.0);

  FlowParameters q;
  q.NN = q.MM = 11;
  q.walls = {};
  q.walls.Cup = 0;
  q.walls.Cdn = 0;
  q.initialC = 1;
  q.settling = 2;
  FlowSolver settling(q);
  settling.advanceTo(0.1);
  const auto& C = settling.field(Quantity::Concentration);
  EXPECT_LT(C(5, 8), C(5, 3));  // the upper part clears first
}

// A stable layer at rest: the pressure balances the buoyancy relative to the mean density,
// p = GRT (y^2 - y) / 2 up to a constant.
TEST(FlowSolver, PressureBalancesTheBuoyancyOfAStableLayer) {
  FlowParameters p;
  p.NN = p.MM = 11;
  p.GRT = 100;
  p.walls = {};
  p.walls.Tup = 1;
  p.walls.Tdn = 0;
  FlowSolver s(p);
  s.advanceTo(3);
  EXPECT_LT(psiAbsMax(s), 1e-12);
  const auto& P = s.field(Quantity::Pressure);
  for (int j = 1; j < 11; ++j) {
    const double y = 0.1 * j, below = y - 0.1;
    EXPECT_NEAR(P(3, j) - P(3, j - 1), 50 * 0.1 * (y + below - 1), 1e-4) << j;
  }
  EXPECT_NEAR(s.summary(Quantity::Pressure).mean, 0.0, 1e-9);
}

// The stream function solves the 5-point Poisson equation at every fluid node to rounding,
// with the walls and the solids at zero exactly: solids on the floor, afloat, touching each
// other, and thin baffles, on square and wide vessels.
TEST(FlowSolver, StreamFunctionIsExactAroundSolids) {
  struct Case {
    const char* what;
    double aspect;
    std::vector<flow::Obstacle> obstacles;
    bool nodesInside = true;
  };
  const Case cases[] = {
      {"a step on the floor", 1, {{0.6, 0, 1, 0.35}}},
      {"a hot body afloat", 1, {{0.4, 0.4, 0.6, 0.6, 1}}},
      {"a baffle and a block",
       2,
       {{0.9, 0.5, 1.0, 1}, {0.3, 0.2, 0.5, 0.4}, {0.5, 0.3, 0.7, 0.35}}},
      {"no node inside", 1, {{0.31, 0.31, 0.32, 0.32}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlowParameters p = heatedFromLeft(0);
    p.GRT = 1e5;
    p.aspect = c.aspect;
    p.computeNN = 2 * 13 - 1 + (c.aspect > 1 ? 10 : 0);
    p.computeMM = 2 * 13 - 1;
    p.obstacles = c.obstacles;
    FlowSolver s(p);
    ASSERT_TRUE(s.advanceTo(0.02));
    const flow::Grid &psi = s.field(Quantity::Psi), &om = s.field(Quantity::Omega);
    const double hx = p.aspect / (s.nx() - 1), hy = 1.0 / (s.ny() - 1);
    double worst = 0, largest = 0;
    int solids = 0;
    for (int j = 0; j < s.ny(); ++j)
      for (int i = 0; i < s.nx(); ++i) {
        const bool wall = i == 0 || j == 0 || i == s.nx() - 1 || j == s.ny() - 1;
        if (wall || s.solid(i, j)) {
          solids += s.solid(i, j);
          EXPECT_EQ(psi(i, j), 0.0) << i << "," << j;
          continue;
        }
        const double lap = (psi(i - 1, j) - 2 * psi(i, j) + psi(i + 1, j)) / (hx * hx) +
                           (psi(i, j - 1) - 2 * psi(i, j) + psi(i, j + 1)) / (hy * hy);
        worst = std::max(worst, std::abs(lap + om(i, j)));
        largest = std::max(largest, std::abs(om(i, j)));
      }
    EXPECT_EQ(solids > 0, c.nodesInside);
    EXPECT_GT(largest, 1.0);
    EXPECT_LT(worst, 1e-10 * largest);
  }
}

// Threads share the rows of each pass and change no bit: a run where advection turns upwind
// in places, with concentration, settling and a heat source, on one thread and on three.
TEST(FlowSolver, ThreadsChangeNoBitOfTheRun) {
  FlowParameters p = heatedFromLeft(10);
  p.GRT = 3e5;
  p.GRC = -1e5;
  p.walls.Clf = 1;
  p.walls.Cri = 0;
  p.settling = 1;
  p.sources.push_back({0.3, 0.2, 5});
  p.threads = 1;
  FlowSolver one(p);
  p.threads = 3;
  FlowSolver three(p);
  EXPECT_EQ(one.threads(), 1);
  EXPECT_EQ(three.threads(), 3);
  ASSERT_TRUE(one.advanceTo(0.05));
  ASSERT_TRUE(three.advanceTo(0.05));
  EXPECT_EQ(one.steps(), three.steps());
  EXPECT_GT(psiAbsMax(one), 1.0);
  for (int q = 1; q <= 7; ++q) {
    const flow::Grid &a = one.field(Quantity(q)), &b = three.field(Quantity(q));
    for (int j = 0; j < a.ny(); ++j)
      for (int i = 0; i < a.nx(); ++i)
        ASSERT_EQ(a(i, j), b(i, j)) << "quantity " << q << " at " << i << "," << j;
  }
}

// Where the cell Peclet number is high, advection turns upwind and keeps the temperature
// within its wall values (central differences there would overshoot them): at every record
// of a fast run no value leaves [0, 1].
TEST(FlowSolver, FastFlowStaysWithinTheWallValues) {
  FlowParameters p = heatedFromLeft(10);
  p.GRT = 3e5;
  FlowSolver s(p);
  for (int r = 1; r <= 10; ++r) {
    ASSERT_TRUE(s.advanceTo(0.005 * r));
    const auto range = s.summary(Quantity::Temperature);
    EXPECT_GE(range.minValue, -1e-12) << "at record " << r;
    EXPECT_LE(range.maxValue, 1 + 1e-12) << "at record " << r;
  }
  EXPECT_GT(psiAbsMax(s), 1.0);
}

// Unless told, a grid below 200 x 200 nodes runs on one thread (the pool costs more than it
// gives there) and a larger one on every processor, at most one a row.
TEST(FlowSolver, ThreadsByDefaultFollowTheGridSize) {
  const int processors = flow::availableProcessors();
  struct Case {
    int nx, ny, threads;
  };
  const Case cases[] = {
      {13, 13, 1},
      {199, 200, 1},
      {200, 200, processors > 1 ? std::min(processors, 198) : 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nx) + " x " + std::to_string(c.ny));
    FlowParameters p = heatedFromLeft(0);
    p.computeNN = c.nx;
    p.computeMM = c.ny;
    EXPECT_EQ(FlowSolver(p).threads(), c.threads);
  }
}

// On a terminal the run shows one line of progress rewritten in place and takes it away
// before the summary line; into a file or a pipe only the summary line is written.
TEST(FlowSolverProgram, ShowsProgressOnlyOnATerminal) {
  using testing_support::quoted;
  using testing_support::shell;
  const std::string run = quoted(FLOW_SOLVER_PROGRAM) +
                          " --title PROGRESS --grid 9 9 --grt 1e4 --tlf 1 --tri 0"
                          " --dtaug 0.01 --tauf 0.3";
  int status = 0;
  const std::string piped = shell(run + " 2>&1 >/dev/null", &status);
  EXPECT_EQ(status, 0) << piped;
  EXPECT_EQ(piped.rfind("PROGRESS ", 0), 0u) << piped;
  EXPECT_EQ(piped.find('\r'), std::string::npos) << piped;
  EXPECT_EQ(std::count(piped.begin(), piped.end(), '\n'), 1) << piped;

  shell("command -v script >/dev/null", &status);
  if (status != 0) GTEST_SKIP() << "no script(1) to give the run a terminal";
  const std::string shown = shell("script -qfec " + quoted(run) + " /dev/null", &status);
  EXPECT_EQ(status, 0) << shown;
  const std::size_t line = shown.find("\rPROGRESS ");
  ASSERT_NE(line, std::string::npos) << shown;
  const std::string first = shown.substr(line, shown.find("\x1b[K", line) - line);
  EXPECT_NE(first.find(" %  "), std::string::npos) << first;
  EXPECT_NE(first.find(" steps  "), std::string::npos) << first;
  EXPECT_NE(first.find(" s left"), std::string::npos) << first;
  // Cleared, then the summary on a line of its own, as without a terminal.
  const std::size_t summary = shown.rfind("\r\x1b[K");
  ASSERT_NE(summary, std::string::npos) << shown;
  EXPECT_EQ(shown.substr(summary + 4, 9), "PROGRESS ") << shown;
  EXPECT_NE(shown.find(" records, grid 17 x 17, ", summary), std::string::npos) << shown;
}

TEST(FlowSolver, ParametersThatCannotRunAreRefused) {
  struct Case {
    const char* what;
    void (*change)(FlowParameters&);
  };
  const Case cases[] = {
      {"grid above 31", [](FlowParameters& p) { p.NN = 32; }},
      {"grid below 3", [](FlowParameters& p) { p.MM = 2; }},
      {"long title", [](FlowParameters& p) { p.title = std::string(21, 'A'); }},
      {"non-ASCII title", [](FlowParameters& p) { p.title = "\xd0\x90"; }},
      {"zero Prandtl", [](FlowParameters& p) { p.PR = 0; }},
      {"no time step", [](FlowParameters& p) { p.DTAUG = 0; }},
      {"infinite Grashof", [](FlowParameters& p) { p.GRT = INFINITY; }},
      {"empty obstacle",
       [](FlowParameters& p) {
         p.obstacles.push_back({0.5, 0.5, 0.5, 0.6});
       }},
      {"compute grid coarser than the written",
       [](FlowParameters& p) { p.computeNN = p.computeMM = 21; }},
      {"compute grid above 257", [](FlowParameters& p) { p.computeNN = p.computeMM = 258; }},
      {"steps beyond the budget", [](FlowParameters& p) { p.DTAUL = 1e-300; }},
      {"stretch of 1", [](FlowParameters& p) { p.stretch = 1; }},
      {"source outside",
       [](FlowParameters& p) {
         p.sources.push_back({2, 0.5, 1});
       }},
  };
  EXPECT_EQ(flow::checkParameters(FlowParameters{}), "");
  for (const auto& c : cases) {
    FlowParameters p;
    c.change(p);
    EXPECT_NE(flow::checkParameters(p), "") << c.what;
  }
}

}  // namespace
