// The field driver's fast walk from block to block against its reads one by one, on bodies
// of many spellings, read by one thread and by several.
#include "fields/field_scan.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "fields/field_visit.h"
#include "platform/text_file.h"
#include "shell/kestrel.h"
#include "support/kestrel_run.h"
#include "support/test_machine.h"

namespace {

// What the driver knows at each block (time, PSImax, PSImin, OMmax, OMmin, Tcp, Ccp and the
// block's code), and where reading failed.
struct Seen {
  std::vector<std::array<double, 8>> blocks;
  bool failed = false;
  std::uint64_t failedLine = 0;
};

// The driver's walk with the text file's reads one by one; a block here has no rows. The
// first number that does not parse fails the reading on its line, but at the very end of the
// text, where it is a number cut off and the reading ends there.
Seen readOneByOne(const std::string& body) {
  dos::TextFile f;
  f.openMemory(body);
  Seen seen;
  std::array<double, 8> now{};
  bool ended = false;
  const auto read = [&](auto value) {
    const double v = value();
    if (ended || f.ioResult() == 0) return v;
    ended = true;
    if (!f.eof()) seen.failed = true, seen.failedLine = f.lineNumber();
    return v;
  };
  const auto real = [&] { return read([&] { return f.readReal(); }); };
  const auto integer = [&] { read([&] { return static_cast<double>(f.readInteger()); }); };
  while (!f.eof()) {
    const std::uint8_t c1 = f.readChar(), c2 = f.readChar();
    if (c1 == 'T' && c2 == '=') {
      const double time = real();
      if (ended) return seen;
      now[0] = time;
      f.skipLine();
      f.skipLine();
    } else if (c1 >= '1' && c1 <= '7') {
      for (int i = 0; i < 18; ++i) f.readChar();
      const double maxValue = real();
      integer();
      integer();
      const double minValue = real();
      double third = 0;
      if (c1 == '3' || c1 == '4') {
        integer();
        integer();
        third = real();
      }
      if (ended) return seen;
      if (c1 == '1') now[1] = maxValue, now[2] = minValue;
      if (c1 == '2') now[3] = maxValue, now[4] = minValue;
      if (c1 == '3' || c1 == '4') now[c1 == '3' ? 5 : 6] = third;
    } else if (c1 == 'M' && c2 >= '0' && c2 <= '9') {
      now[7] = c2;
      seen.blocks.push_back(now);
      f.skipLine();
    }
    if (!f.eof()) f.skipLine();
  }
  return seen;
}

Seen readFast(const std::string& body, unsigned threads) {
  testing_support::KestrelRun run("0\r\n", {}, true, threads);
  testing_support::TestMachine& tm = run.tm;
  tm.folder.write("F.DAT", body);
  FieldVisit v(run.k, "F.DAT");
  EXPECT_EQ(v.file.open(tm.machine.files, "F.DAT"), 0);
  Seen seen;
  while (!v.file.eof()) {
    std::uint8_t code = 0;
    const FieldScanEnd end = scanToNextBlock(v, code);
    if (end == FieldScanEnd::Block) {
      const FieldSummary& s = v.summary;
      seen.blocks.push_back(
          {v.time, s.PSImax, s.PSImin, s.OMmax, s.OMmin, s.Tcp, s.Ccp, static_cast<double>(code)});
      v.file.skipLine();
      if (!v.file.eof()) v.file.skipLine();
      continue;
    }
    if (end == FieldScanEnd::Failed) {
      seen.failed = true;
      for (int row = 1; row <= 25; ++row) {
        const std::string r = testing_support::screenRow(tm.machine.console, row);
        if (r.rfind("строка ", 0) == 0) seen.failedLine = std::stoull(r.substr(13));
      }
    }
    EXPECT_NE(end, FieldScanEnd::NotMapped);
    break;
  }
  return seen;
}

std::string randomBody(std::mt19937& rng, int records, bool withErrors) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
  const char* const reals[] = {"1.5", "-2.250000E-03", "+7", "3.",
                               "1e5", "-0.0",          "42", "9.999999E+01"};
  const char* const ints[] = {"3", "-4", "$1F", "2147483647"};
  std::string s;
  auto end = [&] { s += ends[pick(5)]; };
  for (int r = 0; r < records; ++r) {
    s += "T= ";
    s += reals[pick(8)];
    s += " step";
    end();
    s += "passed over";
    end();
    s += pick(3) ? "passed over" : "M3 not a block: passed over";
    end();
    for (int l = pick(8); l > 0; --l) {
      s += static_cast<char>('1' + pick(7));
      std::string label = " label";
      label.resize(static_cast<std::size_t>(pick(8) == 0 ? 3 + pick(10) : 19), '.');
      s += label;
      if (label.size() < 19) {
        end();  // the label's reads run into the next line, here into blanks
        s += "                   ";
      }
      for (int t = 0; t < 7; ++t) {
        // Tokens across lines among those every code reads.
        s += t >= 1 && t <= 3 && pick(12) == 0 ? std::string(ends[pick(5)]) : " ";
        if (withErrors && pick(500) == 0) {
          s += "1.x";
        } else {
          s += t % 3 == 0 ? reals[pick(8)] : ints[pick(4)];
        }
      }
      end();
    }
    if (pick(4) == 0) {
      s += "M";
      s += static_cast<char>('1' + pick(7));
      s += " block";
      end();
      s += "after the block";
      end();
    }
    if (pick(3) == 0) {
      s += pick(2) ? "" : "x";
      end();
    }
  }
  return s;
}

TEST(FieldScan, FastWalkSeesAtEveryBlockWhatTheReadsOneByOneSee) {
  std::mt19937 rng(31);
  int failed = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const bool big = trial % 8 == 0;  // long stretches without a block, walked in chunks
    std::string body;
    if (big) {
      // Records without blocks, longer than the first stretch, with now and then an empty
      // line that makes the walk pass over the next record start, and one block.
      const char* const gaps[] = {"", "", "", "", "", "\r\n", "\n", "\r", "x\r\n"};
      for (int r = 0; r < 60000; ++r) {
        body += "T= " + std::to_string(r) + "\r\nx\r\ny\r\n1 label              0.5 1 2 -" +
                std::to_string(r) + "\r\n" + gaps[rng() % std::size(gaps)];
        if (r == 45000) body += "M4 block\r\nafter the block\r\n";
      }
    }
    body += randomBody(rng, 40, trial % 2 == 1);
    if (trial % 5 == 4) body.resize(body.size() - rng() % 30);
    const Seen expected = readOneByOne(body);
    failed += expected.failed;
    for (const unsigned threads : {1u, 4u}) {
      const Seen got = readFast(body, threads);
      const std::string name =
          "trial " + std::to_string(trial) + ", threads " + std::to_string(threads);
      ASSERT_EQ(got.failed, expected.failed) << name;
      EXPECT_EQ(got.failedLine, expected.failedLine) << name;
      ASSERT_EQ(got.blocks.size(), expected.blocks.size()) << name;
      for (std::size_t b = 0; b < got.blocks.size(); ++b)
        for (int i = 0; i < 8; ++i)
          ASSERT_EQ(got.blocks[b][static_cast<std::size_t>(i)],
                    expected.blocks[b][static_cast<std::size_t>(i)])
              << name << " block " << b << " value " << i;
    }
  }
  EXPECT_GT(failed, 3);
}

// Record starts only: the walks of a chunk from the guessed states pass over every record
// start in step with the walk from a line start and never meet it; they give up, and the
// chunks whose true state they were are walked again.
TEST(FieldScan, ChunksWhoseGuessedWalksGaveUpAreWalkedAgain) {
  std::string body;
  for (int block = 1; block <= 3; ++block) {
    for (int i = 0; i < 200000; ++i) {
      body += "T= " + std::to_string(i * block) + "\n";
      if (i % 1000 == 999) body += "1 label              " + std::to_string(i) + " 1 2 -1\n";
    }
    body += "M" + std::to_string(block) + " block\nafter the block\n";
  }
  const Seen expected = readOneByOne(body);
  ASSERT_EQ(expected.blocks.size(), 3u);
  for (const unsigned threads : {1u, 2u, 3u, 4u, 15u}) {
    const Seen got = readFast(body, threads);
    ASSERT_EQ(got.blocks.size(), expected.blocks.size()) << threads;
    for (std::size_t b = 0; b < got.blocks.size(); ++b)
      EXPECT_EQ(got.blocks[b], expected.blocks[b]) << "threads " << threads << " block " << b;
  }
}

}  // namespace
