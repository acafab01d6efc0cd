/*
 * Formats the parameters and the solver's state as fixed-width text and sends it to the stream
 * through line(), which adds the line end. A record is built from the solver's time, its summaries
 * and, on request, its fields, which scaleField first turns into integers. The reader of the file
 * goes by column positions and line order, so widths and the sequence of lines are part of the
 * format.
 */
#include "solver/result_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace flow {

namespace {

const char* const kLabels[8] = {"",
                                "1 PSI  stream func.",
                                "2 OM   vorticity",
                                "3 T    temperature",
                                "4 C    concentration",
                                "5 U    horiz. veloc.",
                                "6 V    vert. veloc.",
                                "7 P    pressure"};

// The line right after the ignored line is passed over by the field reader, so it carries a
// quantity that field screens do not show; 5 and 7 share the graph groups of 2 and 1 and come
// before them, so the graphs keep the stream function and the vorticity.
constexpr int kSummaryOrder[7] = {7, 5, 1, 2, 3, 4, 6};

std::string format(const char* pattern, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern, values...);
  return buffer;
}

std::string padded(std::string text, std::size_t width) {
  // Longer text is cut as well as shorter text filled, so a title of more than 20 characters
  // cannot shift the number behind it.
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::string realText(double x) {
  // Negative zero compares equal to 0 and is replaced by the positive one.
  if (x == 0) x = 0;  // no "-0"
  return format("%.6E", x);
}

void ResultWriter::line(const std::string& text) {
  out_ << text << "\r\n";
}

void ResultWriter::writeHeader(const FlowParameters& p) {
  line(padded(p.title, 20) + format("%4d", p.titleNumber));
  line(format("%4d%4d", p.NN, p.MM));
  auto reals = [](std::initializer_list<double> xs) {
    std::string s;
    for (double x : xs) s += " " + realText(x);
    return s;
  };
  line(reals({p.GRT, p.GRC, p.PR, p.PL}));
  line(reals({p.aspect, p.amplitude, p.settling}));
  line(reals({p.DTAUL, p.DTAUG, p.TAUF}));
  line(reals({p.ANGLE0, p.OMEGA}));
  const auto& w = p.walls;
  line(reals({w.Tup, w.Cup, w.Tdn, w.Cdn, w.Tlf, w.Clf, w.Tri, w.Cri}));
}

std::vector<int> ResultWriter::scaleField(const Grid& f, Quantity q, double& scale) {
  const int NN = f.nx(), MM = f.ny();
  double lo = f(0, 0), hi = f(0, 0), big = 0;
  for (int j = 0; j < MM; ++j)
    for (int i = 0; i < NN; ++i) {
      lo = std::min(lo, f(i, j));
      hi = std::max(hi, f(i, j));
      big = std::max(big, std::abs(f(i, j)));
    }
  const bool positive = q == Quantity::Temperature || q == Quantity::Concentration;
  double offset = 0;
  scale = positive ? 1.0 : big;
  // A temperature from -0.5 to 1.5 gets offset -0.5 and scale 2, so 0.5 becomes 500. A constant
  // field has no range to map; it keeps scale 1 and is clamped below.
  if (positive && (lo < 0 || hi > 1) && hi > lo) offset = lo, scale = hi - lo;
  std::vector<int> n;
  n.reserve(std::size_t(NN) * MM);
  // j grows upwards, so counting it down puts the top row first.
  for (int j = MM - 1; j >= 0; --j)
    for (int i = 0; i < NN; ++i) {
      // A signed field that is zero throughout has scale 0 and is written as zeros instead of
      // being divided by it.
      const double x = scale > 0 ? (f(i, j) - offset) / scale : 0.0;
      n.push_back(int(std::lround(std::clamp(x, positive ? 0.0 : -1.0, 1.0) * 1000)));
    }
  return n;
}

void ResultWriter::writeRecord(FlowSolver& solver, bool withFields) {
  line(format("T=%14.8f", solver.time()));
  line(format("  step %8ld  dt %s  Nu %9.5f", solver.steps(), realText(solver.lastStep()).c_str(),
              solver.nusseltLeft()));
  for (int code : kSummaryOrder) {
    const QuantitySummary s = solver.summary(Quantity(code));
    line(padded(kLabels[code], 20) +
         format("%14s%4d%4d%14s%4d%4d%14s", realText(s.maxValue).c_str(), s.maxColumn, s.maxRow,
                realText(s.minValue).c_str(), s.minColumn, s.minRow, realText(s.mean).c_str()));
  }
  line(" ----");
  if (!withFields) return;
  const int NN = solver.NN();
  for (int code = 1; code <= 7; ++code) {
    double scale = 0;
    const auto n = scaleField(solver.writtenField(Quantity(code)), Quantity(code), scale);
    // The label already starts with its digit and a blank; + 2 skips them, as M%d prints the code.
    line(format("M%d   %s, 1000 = %s", code, kLabels[code] + 2, realText(scale).c_str()));
    // Cuts the flat list back into rows, which requires the written field to be NN nodes wide.
    for (std::size_t k = 0; k < n.size(); k += NN) {
      std::string row;
      for (int c = 0; c < NN; ++c) row += format("%6d", n[k + c]);
      line(row);
    }
    line(" ----");
  }
}

}  // namespace flow
