/*
 * Tests one run's parameters against a fixed sequence of rules and returns the message of the
 * first rule broken, or an empty string when none is. The order matters: finiteness and sign are
 * settled before the divisions that estimate records and steps.
 */
#include "solver/flow_parameters.h"

#include <cmath>
#include <string>

namespace flow {

namespace {

bool finite(double x) {
  return std::isfinite(x);
}

}  // namespace

std::string checkParameters(const FlowParameters& p) {
  if (p.NN < 3 || p.NN > kMaxGrid || p.MM < 3 || p.MM > kMaxGrid)
    return "the grid must have 3 to " + std::to_string(kMaxGrid) + " nodes each way";
  // Setting either compute size brings both under the check, so one left at 0 fails as smaller
  // than the written grid.
  if ((p.computeNN != 0 || p.computeMM != 0) &&
      (p.computeNN < p.NN || p.computeNN > kMaxComputeGrid || p.computeMM < p.MM ||
       p.computeMM > kMaxComputeGrid))
    return "the compute grid must have as many nodes as the written grid and at most " +
           std::to_string(kMaxComputeGrid) + " each way";
  if (p.title.size() > 20) return "the title has more than 20 characters";
  // Unsigned, so bytes above 127 compare as large values instead of negative ones.
  for (unsigned char c : p.title)
    if (c < 32 || c > 126) return "the title must be plain ASCII";
  if (p.titleNumber < -32768 || p.titleNumber > 32767) return "the title number is not 16-bit";
  const double reals[] = {p.GRT,       p.GRC,      p.PR,       p.PL,       p.aspect,
                          p.amplitude, p.settling, p.DTAUL,    p.DTAUG,    p.TAUF,
                          p.ANGLE0,    p.OMEGA,    p.initialT, p.initialC, p.perturbation};
  // NaN makes comparisons such as PR <= 0 false and would slip through the range checks below.
  for (double x : reals)
    if (!finite(x)) return "a parameter is not a finite number";
  // The negated form also rejects NaN, since stretch is not among the reals above.
  if (!(p.stretch >= 0 && p.stretch < 1)) return "the stretch must be from 0 to below 1";
  if (p.PR <= 0 || p.PL <= 0) return "PR and PL must be positive";
  if (p.aspect <= 0 || p.aspect > 10) return "the aspect ratio must be above 0 and at most 10";
  if (p.DTAUL <= 0 || p.DTAUG <= 0) return "DTAUL and DTAUG must be positive";
  if (p.TAUF < 0) return "TAUF must not be negative";
  if (p.TAUF / p.DTAUG > kMaxRecords) return "more than 100000 records";
  if (p.fieldEvery < 0 || p.fieldEvery > kMaxRecords)
    return "the field interval must be from 0 to 100000 records";
  const double nodes =
      double(p.computeNN ? p.computeNN : p.NN) * (p.computeMM ? p.computeMM : p.MM);
  // Counts steps of the full DTAUL, so it is a lower bound; advanceTo repeats the test with the
  // actual step. On 31 x 31, 961 nodes allow about 2081165 steps.
  if (p.TAUF / p.DTAUL * nodes > kMaxNodeSteps)
    return "DTAUL is too small for TAUF: the run would take more than " +
           std::to_string(std::lround(kMaxNodeSteps / nodes)) + " steps";
  for (const auto& o : p.obstacles) {
    if (!(o.x0 < o.x1 && o.y0 < o.y1)) return "an obstacle has no area";
    // Infinite corners can pass the ordering test above.
    if (!finite(o.x0) || !finite(o.x1) || !finite(o.y0) || !finite(o.y1))
      return "an obstacle is not finite";
  }
  for (const auto& s : p.sources)
    if (!finite(s.x) || !finite(s.y) || !finite(s.q) || s.x < 0 || s.x > p.aspect || s.y < 0 ||
        s.y > 1)
      return "a heat source lies outside the vessel";
  return {};
}

}  // namespace flow
