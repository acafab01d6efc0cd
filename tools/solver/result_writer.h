// Writes a run as the post-processor reads it: the seven header lines, then one record per
// written time with its summary lines and, when asked, the field blocks of all seven
// quantities. DOS line ends; plain ASCII.
#pragma once

#include <ostream>
#include <string>

#include "solver/flow_solver.h"

namespace flow {

class ResultWriter {
 public:
  explicit ResultWriter(std::ostream& out) : out_(out) {}

  void writeHeader(const FlowParameters& p);
  // The record of the solver's current time. The line after the summary lines is always a
  // separator (or a block header), so the next record start never follows a summary line.
  void writeRecord(FlowSolver& solver, bool withFields);

  // The integers of a field block: signed quantities scaled by their largest magnitude to
  // -1000..1000; temperature and concentration as 1000 T when they lie within 0..1, else
  // their range mapped onto 0..1000. Row 1 is the top of the vessel. The scale is returned.
  static std::vector<int> scaleField(const Grid& f, Quantity q, double& scale);

 private:
  void line(const std::string& text);
  std::ostream& out_;
};

// The real in the form the result files use ("1.234568E+03").
std::string realText(double x);

}  // namespace flow
