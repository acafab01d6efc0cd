/*
 * Writes a small flow run to a string and reads it back through the two readers' walks, so most
 * checks are on what a reader gets. writeRun puts out the header, then advances the solver and
 * writes a record in turn, and last takes the summaries that the final record must match. The
 * fixture repeats the run before each of its tests, which open the text in memory and skip the
 * header lines first where they use a walk. Field scaling is tested apart, on small hand-made
 * grids.
 */
#include "solver/result_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include "platform/text_file.h"
#include "result_walks.h"
#include "solver/flow_solver.h"

namespace {

using flow::Quantity;
using tools_test::fieldWalk;
using tools_test::graphWalk;

// NN and MM differ, so swapped rows and columns would show in the header and the blocks.
flow::FlowParameters smallRun() {
  flow::FlowParameters p;
  p.title = "SMALL RUN";
  p.titleNumber = 7;
  p.NN = 9;
  p.MM = 7;
  p.GRT = 2000;
  p.GRC = -500;
  p.PR = 0.71;
  p.PL = 2;
  p.aspect = 1.5;
  p.DTAUL = 1e-3;
  p.DTAUG = 0.02;
  p.TAUF = 0.08;
  p.ANGLE0 = 10;
  p.walls.Tlf = 1;
  p.walls.Tri = 0;
  p.walls.Clf = 0;
  p.walls.Cri = 1;
  p.fieldEvery = 2;
  return p;
}

// The run written as the solver's main loop does; the final summaries are kept for checks.
std::string writeRun(const flow::FlowParameters& p, std::map<int, flow::QuantitySummary>& last) {
  std::ostringstream out;
  flow::ResultWriter writer(out);
  writer.writeHeader(p);
  flow::FlowSolver solver(p);
  // Four steps of DTAUG 0.02 end at TAUF 0.08; with fieldEvery 2, records 2 and 4 carry fields.
  for (int r = 1; r <= 4; ++r) {
    solver.advanceTo(r * p.DTAUG);
    writer.writeRecord(solver, r % p.fieldEvery == 0);
  }
  for (int q = 1; q <= 7; ++q) last[q] = solver.summary(Quantity(q));
  return out.str();
}

class ResultWriterTest : public testing::Test {
 protected:
  void SetUp() override { text = writeRun(p, last); }
  flow::FlowParameters p = smallRun();
  std::map<int, flow::QuantitySummary> last;
  std::string text;
};

TEST_F(ResultWriterTest, HeaderReadsBackLineByLine) {
  dos::TextFile f;
  f.openMemory(text);
  // The 9-character title is padded with 11 blanks, so the number is read from column 21 on.
  EXPECT_EQ(f.readString(20), "SMALL RUN           ");
  EXPECT_EQ(f.readInteger(), 7);
  f.skipLine();
  EXPECT_EQ(f.readInteger(), 9);
  EXPECT_EQ(f.readInteger(), 7);
  f.skipLine();
  const double line3[] = {2000, -500, 0.71, 2}, line4[] = {1.5, 0, 0}, line5[] = {1e-3, 0.02, 0.08},
               line6[] = {10, 0};
  for (double x : line3) EXPECT_DOUBLE_EQ(f.readReal(), x);
  f.skipLine();
  for (double x : line4) EXPECT_DOUBLE_EQ(f.readReal(), x);
  f.skipLine();
  for (double x : line5) EXPECT_DOUBLE_EQ(f.readReal(), x);
  f.skipLine();
  for (double x : line6) EXPECT_DOUBLE_EQ(f.readReal(), x);
  f.skipLine();
  EXPECT_EQ(f.readChar(), ' ');  // line 7 holds values: it starts with a blank
  // The last four are the Tlf, Tri, Clf and Cri values of smallRun.
  const double walls[] = {-1, -1, -1, -1, 1, 0, 0, 1};
  for (double x : walls) EXPECT_DOUBLE_EQ(f.readReal(), x);
  EXPECT_EQ(f.ioResult(), 0);
  EXPECT_EQ(f.lineNumber(), 7u);

  // DOS line ends throughout, plain ASCII.
  for (std::size_t k = 0; k < text.size(); ++k) {
    ASSERT_LT(static_cast<unsigned char>(text[k]), 128) << k;
    if (text[k] == '\n') {
      ASSERT_TRUE(k > 0 && text[k - 1] == '\r') << k;
    }
    if (text[k] == '\r') {
      ASSERT_TRUE(k + 1 < text.size() && text[k + 1] == '\n') << k;
    }
  }
}

TEST_F(ResultWriterTest, GraphReaderSeesEveryRecordAndEveryQuantity) {
  dos::TextFile f;
  f.openMemory(text);
  for (int k = 0; k < 7; ++k) f.skipLine();
  const auto records = graphWalk(f);
  EXPECT_EQ(f.ioResult(), 0);
  // graphWalk swallows the line that ends the summary lines, so a "T=" placed right after the
  // seventh would vanish and lower this count.
  ASSERT_EQ(records.size(), 4u);  // no record start is lost after a summary line
  for (int r = 0; r < 4; ++r) {
    EXPECT_NEAR(records[r].time, 0.02 * (r + 1), 1e-8);
    EXPECT_EQ(records[r].codes, (std::vector<int>{7, 5, 1, 2, 3, 4, 6}));
  }
  for (int q = 1; q <= 7; ++q) {
    const auto& v = records[3].values.at(q);
    // The tolerance is relative, one part in a million; the 1e-30 keeps it above zero for a zero
    // value.
    EXPECT_NEAR(v[0], last[q].maxValue, 1e-6 * (std::abs(last[q].maxValue) + 1e-30)) << q;
    EXPECT_NEAR(v[1], last[q].minValue, 1e-6 * (std::abs(last[q].minValue) + 1e-30)) << q;
    EXPECT_NEAR(v[2], last[q].mean, 1e-6 * (std::abs(last[q].mean) + 1e-30)) << q;
  }
}

TEST_F(ResultWriterTest, FieldReaderFindsSevenScaledBlocksPerFieldRecord) {
  dos::TextFile f;
  f.openMemory(text);
  for (int k = 0; k < 6; ++k) f.skipLine();  // the field driver reads no boundary line
  const auto blocks = fieldWalk(f, p.NN, p.MM);
  EXPECT_EQ(f.ioResult(), 0);
  ASSERT_EQ(blocks.size(), 14u);  // records 2 and 4
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const auto& b = blocks[k];
    EXPECT_EQ(b.code, int(k % 7) + 1);
    const int lo = b.code == 3 || b.code == 4 ? 0 : -1000;
    for (int n : b.n) {
      EXPECT_GE(n, lo) << b.code;
      EXPECT_LE(n, 1000) << b.code;
    }
  }
  // The summaries that reach the field screens are the record's own.
  EXPECT_DOUBLE_EQ(blocks[13].psiMax, std::stod(flow::realText(last[1].maxValue)));
  // Sending the expected value through realText gives it the same rounding as the file, so
  // equality can be asked for.
  EXPECT_DOUBLE_EQ(blocks[13].tcp, std::stod(flow::realText(last[3].mean)));
  // Temperature: hot left column, cold right column, row by row.
  const auto& T = blocks[9].n;
  // Record 4 owns blocks 7 to 13, so block 9 is its third, code 3.
  ASSERT_EQ(blocks[9].code, 3);
  for (int r = 0; r < p.MM; ++r) {
    EXPECT_EQ(T[r * p.NN], 1000);
    EXPECT_EQ(T[r * p.NN + p.NN - 1], 0);
  }
}

TEST(ResultWriter, FieldScaling) {
  flow::Grid g(3, 2);
  g(0, 0) = -2, g(1, 0) = 0, g(2, 0) = 1;  // bottom row
  g(0, 1) = 0.5, g(1, 1) = 1.0, g(2, 1) = 0.25;
  double scale = 0;
  // The largest magnitude, 2, maps to 1000: 0.5 gives 250 and -2 gives -1000.
  EXPECT_EQ(flow::ResultWriter::scaleField(g, Quantity::Psi, scale),
            (std::vector<int>{250, 500, 125, -1000, 0, 500}));  // top row first
  EXPECT_EQ(scale, 2);
  // Temperature within 0..1 keeps its own scale; outside it, its range maps onto 0..1000.
  g(0, 0) = 0;
  EXPECT_EQ(flow::ResultWriter::scaleField(g, Quantity::Temperature, scale),
            (std::vector<int>{500, 1000, 250, 0, 0, 1000}));
  g(1, 1) = 3;
  // The range is now 0 to 3: 0.5 gives 166.7, rounded to 167, and 0.25 gives 83.
  EXPECT_EQ(flow::ResultWriter::scaleField(g, Quantity::Temperature, scale),
            (std::vector<int>{167, 1000, 83, 0, 0, 333}));
  EXPECT_EQ(scale, 3);
  flow::Grid still(3, 3);
  // An all-zero field has no magnitude to divide by and must still give zeros.
  EXPECT_EQ(flow::ResultWriter::scaleField(still, Quantity::Omega, scale), std::vector<int>(9, 0));
}

}  // namespace
