#include "solver/flow_solver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solver/cavity_benchmark.h"

namespace {

using flow::FlowParameters;
using flow::FlowSolver;
using flow::Quantity;

// de Vahl Davis's cavity at Ra = 1e3 on a coarse grid (the full 31 x 31 table is made by
// `flow_solver --benchmark`).
TEST(FlowSolver, CavityAtRayleigh1000MatchesTheBenchmark) {
  const auto r = flow::runCavity(1e3, 17);
  EXPECT_NEAR(r.psiMax, flow::kBenchmarkPsiMax[0], 0.05 * flow::kBenchmarkPsiMax[0]);
  EXPECT_NEAR(r.nusselt, flow::kBenchmarkNusselt[0], 0.05 * flow::kBenchmarkNusselt[0]);
  EXPECT_LT(r.tau, 2.0) << "no steady state";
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
