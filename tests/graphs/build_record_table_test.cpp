#include "graphs/build_record_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <vector>

#include "graphs/quantity_columns.h"
#include "make_result_file/result_file_generator.h"
#include "platform/text_file.h"
#include "result_fixtures.h"
#include "shell/kestrel.h"
#include "support/allocation_limit.h"
#include "support/kestrel_run.h"
#include "support/pipe_writer.h"
#include "support/test_machine.h"

namespace {

using namespace graphs_fixtures;
using testing_support::screenRow;

using testing_support::trimmed;

struct TableRun : testing_support::KestrelRun {
  explicit TableRun(unsigned threads = 0) : KestrelRun("50\r\n50\r\n50\r\n", {}, true, threads) {}
  CurveSelection& sel = state.graphs.selection;

  // Curve r owns column c in this visit, with a mark.
  void own(int r, int c, char mark = 'x') {
    sel.curveMark[r] = static_cast<std::uint8_t>(mark);
    sel.selectionCells[r][c] = {' ', mark, ' '};
    sel.selectionCells[r][0] = blankCell;
    sel.curveColumn[r] = static_cast<std::int16_t>(c);
    sel.columnCurve[c] = static_cast<std::int16_t>(r);
  }
  // A new visit: nobody owns a column.
  void newVisit() {
    sel.curveColumn.fill(0);
    sel.columnCurve.fill(0);
  }
  bool build(const std::string& body) {
    dos::TextFile f;
    f.openMemory(body);
    return buildRecordTable(k, f, "RUN.DAT");
  }
  const RecordTable& table() const { return state.graphs.recordTable; }
  std::string row(int r) { return trimmed(screenRow(tm.machine.console, r)); }
};

// Chunks of a few lines whatever the text's size: the chunked reading for small fixtures.
constexpr dos::ChunkLimits kSmallChunks{0, 200, 4096, 300};

TEST(RecordTableBuild, ValuesGoToTheCurvesThatOwnTheirColumns) {
  TableRun run;
  run.own(1, 1);   // P+
  run.own(2, 6);   // Tc
  run.own(3, 11);  // W-
  run.own(4, 15);  // Vc
  const std::string body =
      recordStart(0.5) + summary('1', 1.5, -1.5, 0.25) + summary('3', 3.5, -3.5, 0.75) +
      summary('2', 2.5, -2.5, 0.5) + summary('6', 6.5, -6.5, 0.125) + summary('4', 4.5, -4.5, 9) +
      recordEnd() + recordStart(1.25) + summary('5', 5.5, -5.5, 0.5) + "end\r\n";
  ASSERT_TRUE(run.build(body));
  const RecordTable& t = run.table();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_DOUBLE_EQ(t[0].time, 0.5);
  EXPECT_DOUBLE_EQ(t[0].values[1], 1.5);
  EXPECT_DOUBLE_EQ(t[0].values[2], 0.75);
  EXPECT_DOUBLE_EQ(t[0].values[3], -2.5);
  EXPECT_DOUBLE_EQ(t[0].values[4], 0.125);
  for (int r = 5; r <= 10; ++r) EXPECT_DOUBLE_EQ(t[0].values[r], 0);
  EXPECT_DOUBLE_EQ(t[1].time, 1.25);
  EXPECT_DOUBLE_EQ(t[1].values[1], 0);
  EXPECT_DOUBLE_EQ(t[1].values[3], -5.5);  // code 5 feeds the W columns
  EXPECT_EQ(run.row(8), " Создано 2 записей");
  // Marked curves are carried over on the next visit unless typed on again.
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(run.sel.selectionCells[r][0], carriedOverCell);
  EXPECT_EQ(run.sel.selectionCells[5][0], blankCell);
}

TEST(RecordTableBuild, ReadingQuirksOfTheRecordWalk) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<double> times;
    std::vector<double> curve1;  // P+ (codes 1 and 7)
    std::vector<double> curve2;  // W+ (codes 2 and 5)
  };
  const Case cases[] = {
      {"a record start right after a summary line is lost",
       recordStart(1) + summary('1', 10, 0, 0) + recordStart(2) + summary('1', 20, 0, 0) +
           "end\r\n" + recordStart(3) + summary('1', 30, 0, 0),
       {1, 3},
       {10, 30},
       {0, 0}},
      {"codes 1 and 7 share columns, the later line wins",
       recordStart(1) + summary('1', 10, 0, 0) + summary('7', 70, 0, 0) + recordEnd() +
           recordStart(2) + summary('7', 71, 0, 0) + summary('1', 11, 0, 0) + recordEnd(),
       {1, 2},
       {70, 11},
       {0, 0}},
      {"codes 2 and 5 share columns, the later line wins",
       recordStart(1) + summary('5', 50, 0, 0) + summary('2', 20, 0, 0) + recordEnd(),
       {1},
       {0},
       {20}},
      {"the line after a record start is never read",
       "T= 1.0\r\n" + summary('1', 99, 0, 0) + summary('1', 10, 0, 0) + recordEnd() +
           "T= 2.0\r\nT= 9.0\r\n" + summary('1', 20, 0, 0) + recordEnd(),
       {1, 2},
       {10, 20},
       {0, 0}},
      {"a line of fewer than two characters also passes over the next line",
       recordStart(1) + "end\r\n" + "\r\n" + recordStart(2) + "x\r\n" + recordStart(3) +
           recordStart(4),
       {1, 4},
       {0, 0},
       {0, 0}},
      {"an empty line that closes a record passes over the next line",
       recordStart(1) + summary('1', 10, 0, 0) + "\r\n" + recordStart(2) + recordStart(3) +
           summary('1', 30, 0, 0) + recordEnd() + recordStart(4),
       {1, 3, 4},
       {10, 30, 0},
       {0, 0, 0}},
      {"field blocks and other lines are passed over",
       recordStart(1) + summary('1', 10, 0, 0) + "M3 31 31\r\n 1 2 3\r\n" + "T 5\r\n" +
           recordStart(2),
       {1, 2},
       {10, 0},
       {0, 0}},
      {"a record at the end of the file without a line end",
       recordStart(1) + summary('1', 10, 0, 0) + recordEnd() + "T= 4.5",
       {1, 4.5},
       {10, 0},
       {0, 0}},
      {"no records", "nothing here\r\n", {}, {}, {}},
  };
  // A CR LF is one line end, also where a character read took its CR: LF files read the same.
  for (const Case& c : cases) {
    for (const bool lf : {false, true}) {
      const std::string name = std::string(c.name) + (lf ? ", LF" : ", CR LF");
      TableRun run;
      run.own(1, 1);
      run.own(2, 10);
      ASSERT_TRUE(run.build(lf ? lfLines(c.body) : c.body)) << name;
      const RecordTable& t = run.table();
      ASSERT_EQ(t.size(), c.times.size()) << name;
      for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_DOUBLE_EQ(t[i].time, c.times[i]) << name;
        EXPECT_DOUBLE_EQ(t[i].values[1], c.curve1[i]) << name;
        EXPECT_DOUBLE_EQ(t[i].values[2], c.curve2[i]) << name;
      }
      if (c.times.empty()) {
        EXPECT_EQ(run.row(8), "") << name;
      }
    }
  }
}

// The generated files of the benchmarks and demonstrations lose no record with either line end.
TEST(RecordTableBuild, GeneratedFilesReadTheSameWithCrLfOrLf) {
  std::string body;
  for (int i = 0; i < 50; ++i) result_file_generator::appendRecord(body, i, 0.5 * i);
  for (const bool lf : {false, true}) {
    TableRun run;
    run.own(1, 1);
    ASSERT_TRUE(run.build(lf ? lfLines(body) : body)) << lf;
    ASSERT_EQ(run.table().size(), 50u) << lf;
    EXPECT_DOUBLE_EQ(run.table()[49].time, 24.5) << lf;
  }
}

TEST(RecordTableBuild, CarriedOverCurvesArePairedByRecordPosition) {
  TableRun run;
  run.own(1, 1, 'a');
  auto file = [](std::initializer_list<double> values, double t0) {
    std::string s;
    double t = t0;
    for (double v : values) s += recordStart(t++) + summary('1', v, 0, v + 0.5) + recordEnd();
    return s;
  };
  ASSERT_TRUE(run.build(file({10, 20, 30}, 0)));

  // Second visit, a shorter file of other times: curve 1 is carried over, curve 2 reads Pc.
  run.newVisit();
  run.own(2, 3, 'b');
  ASSERT_TRUE(run.build(file({1, 2}, 100)));
  ASSERT_EQ(run.table().size(), 2u);
  EXPECT_DOUBLE_EQ(run.table()[0].time, 100);
  EXPECT_DOUBLE_EQ(run.table()[0].values[1], 10);
  EXPECT_DOUBLE_EQ(run.table()[1].values[1], 20);
  EXPECT_DOUBLE_EQ(run.table()[1].values[2], 2.5);

  // Third visit, a longer file: both carried over, 0 beyond the previous table's length.
  run.newVisit();
  ASSERT_TRUE(run.build(file({7, 7, 7, 7}, 0)));
  ASSERT_EQ(run.table().size(), 4u);
  EXPECT_DOUBLE_EQ(run.table()[1].values[1], 20);
  EXPECT_DOUBLE_EQ(run.table()[1].values[2], 2.5);
  EXPECT_DOUBLE_EQ(run.table()[2].values[1], 0);
  EXPECT_DOUBLE_EQ(run.table()[3].values[2], 0);
}

TEST(RecordTableBuild, UnreadableBodyIsReportedAndKeepsThePreviousTable) {
  struct Case {
    std::string body;
    std::string lineText;
    bool memoryRunsOut = false;
  };
  const std::string good = recordStart(1) + summary('1', 10, 0, 0) + recordEnd();
  Case cases[] = {
      {good + recordStart(2) + "1 label             1.5 3 4 1.x5 5 6 7\r\n" + good,
       "строка 7: число не читается."},
      // Tokens over line ends: the line of the number that does not parse.
      {good + recordStart(2) + "1 label             1.5 3 4 1.x5\r\n 5 6 7\r\n" + good,
       "строка 7: число не читается."},
      {good + recordStart(2) + "1 label             1.5\r\n 3 4 1.x5\r\n 5 6 7\r\n" + good,
       "строка 8: число не читается."},
      // A bad number before a number cut off at the very end: the file is bad, not cut.
      {good + recordStart(2) + "1 label             1.x5 3 4 1.5 5 6 7.2E",
       "строка 7: число не читается."},
      {good + "T= 2,5\r\n", "строка 5: число не читается."},
      // More records than the previous table's block holds: a block more is needed.
      {[&] {
         std::string b;
         for (std::size_t i = 0; i <= RecordTable::kBlockRecords; ++i)
           b += recordStart(2) + recordEnd();
         return b;
       }(),
       "строка " + std::to_string(3 * (RecordTable::kBlockRecords + 1) + 1) +
           ": не хватает памяти для таблицы.",
       true},
  };
  for (Case& c : cases) {
    if (c.memoryRunsOut && !testing_support::AllocationLimit::available()) continue;
    for (const unsigned threads : {1u, 4u}) {
      const std::string name = c.lineText + ", threads " + std::to_string(threads);
      TableRun run(threads);
      if (threads > 1) run.tm.machine.chunkLimits = kSmallChunks;
      run.own(1, 1);
      ASSERT_TRUE(run.build(recordStart(5) + summary('1', 55, 0, 0)));
      run.sel.selectionCells[2][0] = carriedOverCell;
      run.sel.curveMark[3] = 'z';
      run.tm.log.waits.clear();
      std::optional<testing_support::AllocationLimit> limit;
      if (c.memoryRunsOut) limit.emplace(0, sizeof(TableRecord));
      EXPECT_FALSE(run.build(c.body)) << name;
      limit.reset();
      EXPECT_EQ(run.row(9), "Ошибка чтения файла RUN.DAT") << name;
      EXPECT_EQ(run.row(10), c.lineText + " Нажмите любую клавишу") << name;
      EXPECT_EQ(run.tm.log.waits.size(), 1u) << name;
      ASSERT_EQ(run.table().size(), 1u) << name;
      EXPECT_DOUBLE_EQ(run.table()[0].values[1], 55) << name;
      EXPECT_EQ(run.sel.selectionCells[3][0], blankCell) << name;  // no new carry-over flags
      EXPECT_EQ(run.sel.selectionCells[2][0], carriedOverCell) << name;
    }
  }
}

// Another program cuts the file before or while it is read: a clear message, the old table
// kept, and the program goes on.
TEST(RecordTableBuild, AFileCutWhileItIsReadIsReported) {
  struct Cutter : dos::MachineObserver {
    std::filesystem::path file;
    bool cut = false;
    void progress() override {
      if (!cut) std::filesystem::resize_file(file, 0);
      cut = true;
    }
  };
  std::string body = dosLines({"h1", "h2", "h3", "h4", "h5", "h6", "h7"});
  for (int i = 0; i < 40000; ++i) body += recordStart(i) + summary('1', i, 0, 0) + recordEnd();
  for (const bool beforeTheBuild : {false, true}) {
    for (const unsigned threads : {1u, 4u}) {
      const std::string name =
          (beforeTheBuild ? "before the build, " : "while it is read, ") + std::to_string(threads);
      TableRun run(threads);
      run.tm.machine.chunkLimits.largestChunk = 1u << 20;  // progress between chunks
      run.own(1, 1);
      ASSERT_TRUE(run.build(recordStart(5) + summary('1', 55, 0, 0)));
      run.k.console().clearWindow();
      run.k.console().moveCursor(1, 9);  // where the count line of the first build left it
      run.tm.folder.write("CUT.DAT", body);
      Cutter cutter;
      cutter.file = run.tm.folder.path() / "CUT.DAT";
      run.tm.machine.addObserver(&cutter);
      dos::TextFile f;
      ASSERT_EQ(f.open(run.tm.machine.files, "CUT.DAT"), 0);
      for (int line = 1; line <= 7; ++line) f.skipLine();  // the header (a buffer read)
      if (beforeTheBuild) cutter.progress();
      const bool built = buildRecordTable(run.k, f, "CUT.DAT");
      ASSERT_TRUE(cutter.cut);
      // One thread reads the rest after the cut; several may have read it all before.
      if (threads == 1 || beforeTheBuild) {
        EXPECT_FALSE(built) << name;
      }
      if (!built) {
        EXPECT_EQ(run.row(9), "Ошибка чтения файла CUT.DAT") << name;
        if (beforeTheBuild) {
          EXPECT_EQ(run.row(10), "строка 8: файл не читается. Нажмите любую клавишу") << name;
          EXPECT_EQ(run.row(8), "") << name;  // no record counted from what was left
        }
        EXPECT_NE(run.row(10).find(": файл не читается. Нажмите любую клавишу"), std::string::npos)
            << run.row(10);
        ASSERT_EQ(run.table().size(), 1u) << name;
        EXPECT_DOUBLE_EQ(run.table()[0].values[1], 55) << name;
      }
    }
  }
}

// The record walk done with the text file's reads one by one: the reference for the fast
// reader of the table. A failure at the very end of the text leaves the records before it.
struct Walked {
  bool ok = true;
  std::vector<std::pair<double, CurveValues>> records;
  std::uint64_t failedLine = 0;  // the line a failure names
  bool incomplete = false;       // the last record was cut off
};

Walked walkWithTextFile(dos::TextFile& f, const CurveSelection& sel) {
  Walked w;
  const auto cutOff = [&] {
    w.incomplete = true;
    return w;
  };
  const auto failed = [&](std::uint64_t line) { return Walked{false, {}, line, false}; };
  while (!f.eof()) {
    const std::uint8_t c1 = f.readChar(), c2 = f.readChar();
    if (c1 == 'T' && c2 == '=') {
      if (f.atEndOfTokens()) return cutOff();
      std::pair<double, CurveValues> rec{f.readReal(), {}};
      if (f.ioResult() != 0) return f.eof() ? cutOff() : failed(f.lineNumber());
      f.skipLine();
      f.skipLine();
      std::uint8_t ch = f.readChar();
      while (ch >= '1' && ch <= '7') {
        for (int i = 0; i < 19; ++i) f.readChar();
        double v[3];
        // The first number that does not parse decides: the failure names its line, and at
        // the very end of the text it is a number cut off.
        bool bad = false, badAtEnd = false;
        std::uint64_t badLine = 0;
        for (int t = 0; t < 7; ++t) {
          if (f.atEndOfTokens()) return cutOff();
          if (t % 3 == 0) {
            v[t / 3] = f.readReal();
          } else {
            f.readInteger();
          }
          if (f.ioResult() != 0 && !bad) bad = true, badAtEnd = f.eof(), badLine = f.lineNumber();
        }
        if (bad) return badAtEnd && f.eof() ? cutOff() : failed(badLine);
        for (int i = 0; i < 3; ++i) rec.second[sel.columnCurve[firstColumnOf(ch) + i]] = v[i];
        f.skipLine();
        ch = f.readChar();
      }
      w.records.push_back(rec);
    }
    f.skipLine();
  }
  return w;
}

// Result bodies in many spellings: separators, line ends (CR LF, LF, lone CR), labels that
// run into the next line, tokens across lines, every number form, now and then a bad token.
std::string randomBody(std::mt19937& rng, int records, bool withErrors) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
  const char* const seps[] = {" ", "  ", "\t", " \t ", "   "};
  const char* const reals[] = {"1.5",
                               "-2.25E-03",
                               "+7",
                               ".5",
                               "3.",
                               "1e5",
                               "-0.0",
                               "123456789012345678",
                               "1.0E+00001",
                               "2.5E+30",
                               "6.02214076e23",
                               "0.1000000000000000055511",
                               "-1.234567E+00",
                               "9.999999E-01",
                               "42",
                               "1E-22"};
  const char* const ints[] = {"3", "-4", "+12", "$1F", "0", "123456789", "2147483647"};
  std::string s;
  auto end = [&] { s += ends[pick(5)]; };
  for (int r = 0; r < records; ++r) {
    s += "T=";
    s += seps[pick(5)];
    s += reals[pick(16)];
    s += " rest";
    end();
    s += pick(2) ? "ignored" : "1 not a summary";
    end();
    const int lines = pick(9);
    for (int l = 0; l < lines; ++l) {
      s += static_cast<char>('1' + pick(7));
      std::string label = " label";
      label.resize(static_cast<std::size_t>(pick(8) == 0 ? 3 + pick(10) : 19), '.');
      s += label;
      if (label.size() < 19) {
        end();  // the label's reads run into the next line, here into blanks
        s += "                   ";
      }
      for (int t = 0; t < 7; ++t) {
        s += pick(12) == 0 ? std::string(ends[pick(5)]) : seps[pick(5)];
        if (withErrors && pick(400) == 0) {
          s += "1.2.3";
        } else {
          s += t % 3 == 0 ? reals[pick(16)] : ints[pick(7)];
        }
      }
      if (pick(3) == 0) s += "  trailing text";
      end();
    }
    if (pick(4)) {
      s += pick(2) ? "" : "x";
      end();
    }
  }
  return s;
}

// The table's ranges (kept by its segments) and its search by time against a walk over its
// records one by one: strict comparisons, so the first of equal values stands (-0 or 0).
void expectRangesAndLookupOfAWalk(const RecordTable& t, const std::string& name) {
  if (t.empty()) return;
  const auto same = [](double a, double b) { return a == b && std::signbit(a) == std::signbit(b); };
  RecordRanges walked(t[0]);
  for (std::size_t i = 0; i < t.size(); ++i) walked.take(t[i]);
  const RecordRanges kept = t.ranges();
  EXPECT_TRUE(same(kept.least.time, walked.least.time)) << name;
  EXPECT_TRUE(same(kept.greatest.time, walked.greatest.time)) << name;
  for (int q = 0; q <= curveCount; ++q) {
    EXPECT_TRUE(same(kept.least.values[q], walked.least.values[q])) << name << " slot " << q;
    EXPECT_TRUE(same(kept.greatest.values[q], walked.greatest.values[q])) << name << " slot " << q;
  }
  if (t.size() < 2) return;
  // The first record from the second on whose running maximum of the times is above x.
  for (std::size_t k = 0; k < 16; ++k) {
    const double x = t[k * (t.size() - 1) / 15].time;
    std::size_t expected = t.size() - 1;
    double runningMax = t[1].time;
    for (std::size_t i = 1; i < t.size(); ++i) {
      runningMax = std::max(runningMax, t[i].time);
      if (x < runningMax) {
        expected = i;
        break;
      }
    }
    EXPECT_EQ(t.upperRecord(x), expected) << name << " x " << x;
  }
}

// Builds the table from body (way: the threads; 0: a pipe that cannot be mapped, read in
// blocks as it comes; onDisk: a file that is mapped, else bytes in memory; smallChunks: in
// chunks of a few lines whatever its size) and holds it to the reads one by one; the
// reference's outcome into expected.
void expectTheTableOfTheReadsOneByOne(const std::string& body, unsigned way, bool onDisk,
                                      const std::string& name, Walked& expected,
                                      bool smallChunks = false) {
  const unsigned threads = way == 0 ? 1 : way;
  TableRun run(threads);
  if (smallChunks) run.tm.machine.chunkLimits = {0, 200, 4096, 300};
  const std::pair<int, int> owners[] = {{1, 1},  {2, 3},  {3, 5},  {4, 8},
                                        {5, 10}, {6, 12}, {7, 13}, {8, 15}};
  for (const auto& [r, c] : owners) run.own(r, c);
  dos::TextFile reference;
  reference.openMemory(body);
  expected = walkWithTextFile(reference, run.sel);

  dos::TextFile f;
  std::optional<testing_support::PipeWriter> pipe;
  if (way == 0) {
    pipe.emplace(body);
    f.openDescriptor(pipe->readEnd());
  } else if (onDisk) {
    run.tm.folder.write("BIG.DAT", body);
    ASSERT_EQ(f.open(run.tm.machine.files, "BIG.DAT"), 0);
  } else {
    f.openMemory(body);
  }
  const bool ok = buildRecordTable(run.k, f, "BIG.DAT");
  f.close();  // a writer still writing stops
  ASSERT_EQ(ok, expected.ok) << name;
  if (!ok) {
    int row = 1;
    while (row < 25 && run.row(row).rfind("строка ", 0) != 0) ++row;
    EXPECT_EQ(run.row(row).substr(0, run.row(row).find(':')),
              "строка " + std::to_string(expected.failedLine))
        << name;
    return;
  }
  EXPECT_EQ(run.row(9).empty(), !expected.incomplete) << name;
  const RecordTable& t = run.table();
  ASSERT_EQ(t.size(), expected.records.size()) << name;
  if (!t.empty()) {
    EXPECT_EQ(run.row(8), " Создано " + std::to_string(t.size()) + " записей") << name;
  }
  for (std::size_t i = 0; i < t.size(); ++i) {
    ASSERT_EQ(t[i].time, expected.records[i].first) << name << " record " << i;
    for (int r = 1; r <= 8; ++r)
      ASSERT_EQ(t[i].values[r], expected.records[i].second[r])
          << name << " record " << i << " curve " << r;
  }
  expectRangesAndLookupOfAWalk(t, name);
}

TEST(RecordTableBuild, FastReaderGivesTheTableOfTheReadsOneByOne) {
  std::mt19937 rng(2024);
  int built = 0, refused = 0, cut = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const bool big = trial % 10 == 0;  // read in many chunks at the same time
    std::string body = randomBody(rng, big ? 9000 : 30, trial % 2 == 1);
    if (trial % 3 == 2) body.resize(body.size() - rng() % 40);  // cut off while written
    // One thread, several, and a pipe: the ways of reading give the same.
    for (const unsigned way : {1u, 4u, 0u}) {
      const std::string name = "trial " + std::to_string(trial) +
                               (way == 0 ? ", a pipe" : ", threads " + std::to_string(way));
      Walked expected;
      expectTheTableOfTheReadsOneByOne(body, way, big, name, expected);
      if (way == 1) ++(expected.ok ? built : refused);
      cut += expected.ok && expected.incomplete && way == 1;
    }
    Walked expected;
    expectTheTableOfTheReadsOneByOne(
        body, 3, big, "trial " + std::to_string(trial) + ", small chunks", expected, true);
  }
  EXPECT_GT(built, 30);  // the bodies exercise every outcome
  EXPECT_GT(refused, 5);
  EXPECT_GT(cut, 3);
}

// Bodies on which the walks of a chunk from the guessed states never meet the walk from a
// line start (they pass over every record start in step with it), so that they give up:
// the chunks whose true state was such a guess are walked again.
// A second visit of large files read in chunks: the new table is the reads one by one, with a
// carried-over curve's values from the old table by position (0 beyond it).
TEST(RecordTableBuild, ASecondVisitOfALargeFileCarriesCurvesOverByPosition) {
  std::mt19937 rng(77);
  // The second in time order: the old table's memory goes to the new one, and more.
  std::string ordered;
  for (int i = 0; i < 20000; ++i)
    ordered += recordStart(i) + summary('1', i % 97, -i, 0.5) + summary('3', 0.25, i % 13, 2) +
               recordEnd();
  const std::string bodies[] = {randomBody(rng, 6000, false), ordered};
  TableRun run(4);
  run.own(1, 1);
  run.own(2, 10);
  const auto build = [&](const std::string& body) {
    run.tm.folder.write("BIG.DAT", body);
    dos::TextFile f;
    EXPECT_EQ(f.open(run.tm.machine.files, "BIG.DAT"), 0);
    return buildRecordTable(run.k, f, "BIG.DAT");
  };
  ASSERT_TRUE(build(bodies[0]));
  std::vector<double> old;
  for (std::size_t i = 0; i < run.table().size(); ++i) old.push_back(run.table()[i].values[1]);
  run.newVisit();
  run.own(2, 3);  // curve 1 carried over, curve 2 reads another column
  dos::TextFile reference;
  reference.openMemory(bodies[1]);
  const Walked expected = walkWithTextFile(reference, run.sel);
  ASSERT_TRUE(build(bodies[1]));
  const RecordTable& t = run.table();
  ASSERT_EQ(t.size(), expected.records.size());
  ASSERT_GT(t.size(), old.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    ASSERT_EQ(t[i].time, expected.records[i].first) << i;
    ASSERT_EQ(t[i].values[2], expected.records[i].second[2]) << i;
    ASSERT_EQ(t[i].values[1], i < old.size() ? old[i] : 0) << i;
  }
  expectRangesAndLookupOfAWalk(t, "second visit");
}

TEST(RecordTableBuild, ChunksWhoseGuessedWalksGaveUpAreWalkedAgain) {
  const auto lines = [](int n, const std::string& end, bool withSummaries) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      s += "T= " + std::to_string(i) + end;
      if (withSummaries && i % 7 == 3)
        s += "1 label             " + std::to_string(i) + " 3 4 -" + std::to_string(i) + " 5 6 " +
             std::to_string(i % 11) + end;
    }
    return s;
  };
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"record starts only, LF", lines(60000, "\n", false)},
      {"record starts only, CR LF", lines(60000, "\r\n", false)},
      {"record starts among summary lines", lines(60000, "\r\n", true)},
      {"then ordinary records", lines(30000, "\n", false) +
                                    [] {
                                      std::string s;
                                      for (int i = 0; i < 3000; ++i)
                                        s += recordStart(i) + summary('1', i, -i, 0.5) +
                                             summary('3', 0.25, i, 2) + "\r\n";
                                      return s;
                                    }()},
  };
  for (const auto& c : cases) {
    for (const unsigned threads : {1u, 2u, 3u, 4u, 15u}) {
      Walked expected;
      expectTheTableOfTheReadsOneByOne(c.body, threads, true,
                                       std::string(c.name) + ", threads " + std::to_string(threads),
                                       expected);
      EXPECT_TRUE(expected.ok) << c.name;
      EXPECT_GT(expected.records.size(), 1000u) << c.name;
    }
  }
}

// Lines longer than a chunk leave the chunks that would start within them empty; a long last
// line without an LF ends the text in the chunk before such empty ones.
TEST(RecordTableBuild, LinesLongerThanAChunkGiveTheTableOfTheReadsOneByOne) {
  std::mt19937 rng(31);
  for (int trial = 0; trial < 8; ++trial) {
    std::string body = randomBody(rng, 40, trial % 2 == 1);
    // An ignored line after every few records becomes a long one.
    for (std::size_t at = 0; (at = body.find("ignored", at)) != std::string::npos; at += 1000)
      if (rng() % 3 == 0) body.insert(at, 1000 + rng() % 2000, 'w');
    // A last summary line whose numbers end the text, far after its start.
    if (trial % 4 >= 2) {
      std::string last = summary('1', 10, 0, 0.5);
      last.insert(20, 20000, ' ');
      body += recordStart(99) + last.substr(0, last.size() - (trial % 4 == 2 ? 2 : 5));
    }
    for (const unsigned threads : {1u, 3u}) {
      Walked expected;
      expectTheTableOfTheReadsOneByOne(
          body, threads, true,
          "trial " + std::to_string(trial) + ", threads " + std::to_string(threads), expected,
          true);
    }
  }
}

TEST(RecordTableBuild, ALastRecordCutOffAtTheEndIsLeftOutWithALine) {
  const std::string good = recordStart(1) + summary('1', 10, 0, 0) + recordEnd() + recordStart(2) +
                           summary('1', 20, 0, 0) + recordEnd();
  // Summary lines before them that are not read at once: the cut still takes only its record.
  const std::string earlier[] = {
      "",
      recordStart(0.5) + "1 PSI\r\n" + "                    1.5 3 4 -1.5 5 6 0.5\r\n" +
          recordEnd(),  // a label shorter than 20 characters
      recordStart(0.5) + "1 label             1.5 3 4\r\n -1.5 5 6 0.5\r\n" +
          recordEnd(),  // tokens over a line end
      recordStart(0.5) + "1 label             1." + std::string(62, '0') +
          "000003 4 -1.5 5 6 0.5\r\n" +
          recordEnd(),  // a number of more than 64 characters, read as two
  };
  const std::string cuts[] = {
      recordStart(3) + "1 label             1.5 3 4",                // tokens missing
      recordStart(3) + "1 label             1.5 3 4 1.5 5 6 7.25E",  // the last number cut
      recordStart(3) + "1 lab",                                      // inside the label
      "T= ",                                                         // before the time
      "T=",
      "T= 3.5E",
  };
  for (const std::string& before : earlier) {
    for (const std::string& cutOff : cuts) {
      for (const unsigned threads : {1u, 4u}) {
        const std::string name =
            cutOff + " after " + before + ", threads " + std::to_string(threads);
        TableRun run(threads);
        if (threads > 1) run.tm.machine.chunkLimits = kSmallChunks;
        run.own(1, 1);
        run.tm.log.waits.clear();
        ASSERT_TRUE(run.build(before + good + cutOff)) << name;
        const std::size_t whole = before.empty() ? 2 : 3;
        ASSERT_EQ(run.table().size(), whole) << name;
        EXPECT_DOUBLE_EQ(run.table()[whole - 1].values[1], 20) << name;
        EXPECT_EQ(run.row(8), " Создано " + std::to_string(whole) + " записей") << name;
        EXPECT_EQ(run.row(9), " Последняя запись файла не дописана и не взята") << name;
        EXPECT_TRUE(run.tm.log.waits.empty()) << name;  // no failure to confirm
      }
    }
  }
}

}  // namespace

namespace {

TEST(RecordTableBuild, NumbersReadWhereTheyStandEqualTheFullParse) {
  std::mt19937_64 rng(99);
  std::vector<std::string> tokens = {"0",
                                     "-0",
                                     "+5",
                                     "1.",
                                     ".25",
                                     "00000001.5",
                                     "9007199254740993",
                                     "1e22",
                                     "1e23",
                                     "4.9e-324",
                                     "1.7976931348623157e308",
                                     "123456789012345",
                                     "1234567890123456",
                                     "0.1",
                                     "-2.5E-0003"};
  char buffer[64];
  for (int i = 0; i < 3000; ++i) {
    const double v =
        std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 80) - 60);
    const int digits = static_cast<int>(rng() % 17);
    std::snprintf(buffer, sizeof buffer, i % 2 ? "%.*E" : "%.*f", digits, i % 3 ? v : -v);
    tokens.emplace_back(buffer);
    // The solver's own form over the whole range of two-digit exponents.
    const double w =
        std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 640) - 372);
    std::snprintf(buffer, sizeof buffer, "%.6E", i % 2 ? w : -w);
    tokens.emplace_back(buffer);
  }
  std::string body;
  for (const std::string& t : tokens)
    body += "T= 1\r\nx\r\n1 label             " + t + " 3 4 " + t + " 5 6 " + t + "\r\nend\r\n";
  TableRun run;
  run.own(1, 1);
  run.own(2, 2);
  ASSERT_TRUE(run.build(body));
  ASSERT_EQ(run.table().size(), tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    double expected = 0;
    ASSERT_TRUE(dos::parsePascalReal(tokens[i], expected)) << tokens[i];
    EXPECT_EQ(run.table()[i].values[1], expected) << tokens[i];
    EXPECT_EQ(std::signbit(run.table()[i].values[2]), std::signbit(expected)) << tokens[i];
  }
}

}  // namespace
