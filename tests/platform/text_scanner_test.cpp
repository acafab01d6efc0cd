// The fast reader of Pascal text against the general one: the same texts, the same reads,
// the same results and line numbers; and the quick number forms against the full parse.
#include "platform/text_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/byte_masks.h"
#include "platform/pascal_numbers.h"
#include "platform/summary_layout.h"
#include "platform/text_file.h"

namespace {

std::string randomText(std::mt19937& rng) {
  const char* const pieces[] = {"\r\n",  "\n",           "\r",           " ",   "\t",  "T=", "1.5",
                                "-7",    "$1F",          "1.x5",         "2,5", "abc", "3 ", "\x1a",
                                "+.5E3", "1.234567E-05", "9.999999E+99", "0"};
  std::string s;
  const int n = static_cast<int>(rng() % 60);
  for (int i = 0; i < n; ++i) {
    const std::size_t k = rng() % std::size(pieces);
    if (k == 13 && rng() % 4 != 0) continue;  // the end-of-text character now and then
    s += pieces[k];
  }
  return s;
}

TEST(TextScanner, GivesWhatTheTextFileGivesForEveryRead) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 3000; ++trial) {
    const std::string text = randomText(rng);
    dos::TextFile f;
    f.openMemory(text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    dos::TextScanner s(bytes, bytes + text.size(), true);
    for (int op = 0; op < 30; ++op) {
      const int kind = static_cast<int>(rng() % 6);
      const std::string where = "trial " + std::to_string(trial) + " op " + std::to_string(op);
      switch (kind) {
        case 0:
          ASSERT_EQ(s.readChar(), f.readChar()) << where;
          break;
        case 1:
          s.skipLine();
          f.skipLine();
          break;
        case 2: {
          const double a = s.readReal(), b = f.readReal();
          ASSERT_EQ(a, b) << where;
          ASSERT_EQ(s.takeError(), f.ioResult() != 0) << where;
          break;
        }
        case 3: {
          const std::int32_t a = s.readInteger(), b = f.readInteger();
          ASSERT_EQ(a, b) << where;
          ASSERT_EQ(s.takeError(), f.ioResult() != 0) << where;
          break;
        }
        case 4:
          ASSERT_EQ(s.atEndOfTokens(), f.atEndOfTokens()) << where;
          break;
        default:
          ASSERT_EQ(s.eof(), f.eof()) << where;
          break;
      }
      ASSERT_EQ(1 + s.lineEnds(), f.lineNumber()) << where;
      ASSERT_EQ(s.offset(), f.position()) << where;
    }
  }
}

// A line skip that meets the end of a chunk after the LF of a CR that a character read took
// has not ended its line: the caller skips on in the next chunk.
TEST(TextScanner, LineSkipGoesOnInTheNextChunkAfterACrLfWhoseCrWasRead) {
  const std::string first = "x\r\n", second = "passed over\r\nend";
  const auto* a = reinterpret_cast<const std::uint8_t*>(first.data());
  dos::TextScanner s(a, a + first.size(), false);
  EXPECT_EQ(s.readChar(), 'x');
  EXPECT_EQ(s.readChar(), '\r');
  EXPECT_FALSE(s.skipLine());
  EXPECT_TRUE(s.atChunkEnd());
  EXPECT_EQ(s.lineEnds(), 1u);
  const auto* b = reinterpret_cast<const std::uint8_t*>(second.data());
  dos::TextScanner t(b, b + second.size(), true);
  EXPECT_TRUE(t.skipLine());
  EXPECT_EQ(t.readChar(), 'e');
  // A line end found within the chunk: done.
  dos::TextScanner u(a, a + first.size(), false);
  EXPECT_TRUE(u.skipLine());
  EXPECT_TRUE(u.atChunkEnd());
}

// A summary line read as the reads one by one read it, from the character after its code:
// the label, the seven tokens (the reals into values) and the rest of the line. False when a
// token did not parse.
bool readSummaryOneByOne(dos::TextScanner& s, double (&values)[3]) {
  for (int i = 0; i < 19; ++i) s.readChar();
  bool parsed = true;
  for (int t = 0; t < 7; ++t) {
    if (t % 3 == 0) {
      values[t / 3] = s.readReal();
    } else {
      s.readInteger();
    }
    parsed = !s.takeError() && parsed;
  }
  s.skipLine();
  return parsed;
}

TEST(TextScanner, SummaryLineAtOnceEqualsItsReadsOneByOne) {
  const std::string lines[] = {
      "3 temperature        1.5E+00  3  4 -2.5E-01  5  6  7.25E-02\r\nnext",
      "3 temperature        1.5 3 4 -2.5 5 6 7 trailing\nnext",
      "1 lone CR            1 2 3 4 5 6 7\rnext",
      "2 tabs\t\t\t\t\t\t\t\t\t\t\t\t\t 1e5\t3\t4\t2\t5\t6\t-0\r\nnext",
  };
  for (const std::string& line : lines) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(line.data());
    dos::TextScanner quick(b + 1, b + line.size(), true), slow(b + 1, b + line.size(), true);
    double values[3];
    ASSERT_TRUE(quick.quickSummaryLine(values)) << line;
    double expected[3] = {};
    readSummaryOneByOne(slow, expected);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(values[i], expected[i]) << line;
    EXPECT_EQ(quick.offset(), slow.offset()) << line;
    EXPECT_EQ(quick.lineEnds(), slow.lineEnds()) << line;
    EXPECT_EQ(quick.afterCr(), slow.afterCr()) << line;
  }
  // Not taken at once: the reads one by one decide (a token across lines, a bad number, the
  // end of the bytes).
  for (const std::string line :
       {"3 t                  1 2\r\n3 4 5 6 7\r\n", "3 t                  1 2 3 1.x 5 6 7\r\n",
        "3 t                  1 2 3 4 5 6 7"}) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(line.data());
    dos::TextScanner s(b + 1, b + line.size(), true);
    double values[3];
    EXPECT_FALSE(s.quickSummaryLine(values)) << line;
    EXPECT_EQ(s.offset(), 0u);
  }
}

// A summary line of random make: the solver's layout most of the time, with now and then
// another number form, a bad token, a tab, a long token, trailing text or another line end.
std::string randomSummaryLine(std::mt19937& rng) {
  const auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  std::string line = "3 temperature       ";
  if (chance(3)) line[8] = '\t';
  if (chance(2)) line[12] = '\n';  // the label runs across lines
  char buffer[64];
  for (int t = 0; t < 7; ++t) {
    line.append(1 + rng() % 4, ' ');
    if (chance(3)) line += '\t';
    if (t % 3 == 0) {
      const double v =
          std::ldexp(static_cast<double>(rng() % 10000000), static_cast<int>(rng() % 80) - 60);
      if (chance(85)) {
        std::snprintf(buffer, sizeof buffer, chance(50) ? "%.6E" : "% .6E", chance(40) ? -v : v);
        if (chance(5)) buffer[std::strlen(buffer) - 4] = 'e';
        if (chance(3)) buffer[std::strlen(buffer) - 4] = 'D';  // a bad number
      } else {
        std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(rng() % 8), v);
      }
      line += buffer;
    } else if (chance(90)) {
      line += std::to_string(rng() % (chance(10) ? 4000000000u : 100u));
    } else {
      line += chance(50) ? "-7" : chance(50) ? "$1F" : std::string(33, '1');
    }
  }
  if (chance(5)) line += "  trailing text";
  line += chance(80) ? "\r\n" : chance(50) ? "\n" : "\r";
  return line;
}

TEST(TextScanner, SummaryLinesOfEveryMakeEqualTheirReadsOneByOne) {
  std::mt19937 rng(11);
  int taken = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    // Most lines have the next lines after them, some end the bytes.
    std::string text = randomSummaryLine(rng);
    if (trial % 10 != 0) text += randomSummaryLine(rng) + std::string(100, 'x');
    const unsigned wanted = static_cast<unsigned>(rng() % 8);
    const auto* b = reinterpret_cast<const std::uint8_t*>(text.data());
    dos::TextScanner quick(b + 1, b + text.size(), true), slow(b + 1, b + text.size(), true);
    double values[3] = {-1, -2, -3};
    const bool atOnce = quick.quickSummaryLine(values, 7, wanted);
    if (!atOnce) {
      ASSERT_EQ(quick.offset(), 0u) << text;
      continue;
    }
    ++taken;
    double expected[3] = {};
    ASSERT_TRUE(readSummaryOneByOne(slow, expected)) << text;
    for (int i = 0; i < 3; ++i) {
      if (!(wanted & (1u << i)) && values[i] == -1 - i) continue;  // only checked
      ASSERT_EQ(values[i], expected[i]) << text;
      ASSERT_EQ(std::signbit(values[i]), std::signbit(expected[i])) << text;
    }
    ASSERT_EQ(quick.offset(), slow.offset()) << text;
    ASSERT_EQ(quick.lineEnds(), slow.lineEnds()) << text;
    ASSERT_EQ(quick.afterCr(), slow.afterCr()) << text;
  }
  EXPECT_GT(taken, 8000);  // most lines are read at once
}

// Summary lines of one layout, as a writer gives them all (its widths, its label), with
// random values and now and then one byte changed: the sign glued to a token, a tab, a
// lower-case exponent letter, a digit or a line end where none belongs.
std::vector<std::string> summaryLinesOfALayout(std::mt19937& rng, int lines) {
  const auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  const int realWidth = 12 + static_cast<int>(rng() % 3),
            intWidth = 2 + static_cast<int>(rng() % 2);
  const int gap = chance(10) ? 0 : 1;  // blanks before each token beyond the widths
  const std::string label = chance(50) ? "3 temperature       " : "7 P    pressure     ";
  std::vector<std::string> text;
  char buffer[64];
  for (int l = 0; l < lines; ++l) {
    std::string line = label;
    for (int t = 0; t < 7; ++t) {
      line.append(static_cast<std::size_t>(gap), ' ');
      if (t % 3 == 0) {
        const double v =
            std::ldexp(static_cast<double>(rng() % 10000000), static_cast<int>(rng() % 130) - 85);
        std::snprintf(buffer, sizeof buffer, "%*s", realWidth, [&] {
          static char real[32];
          std::snprintf(real, sizeof real, "%.6E", chance(40) ? -v : v);
          return real;
        }());
      } else {
        std::snprintf(buffer, sizeof buffer, "%*u", intWidth,
                      static_cast<unsigned>(rng() % (chance(3) ? 100000 : 100)));
      }
      line += buffer;
    }
    line += chance(90) ? "\r\n" : chance(50) ? "\n" : "\r";
    // Mostly among the tokens, now and then in the label or the line end.
    for (int change = 0; change < 2 && chance(20); ++change) {
      const char edges[] = {' ', ' ', '\t', '-', '+', '0', '9', 'e', 'E', '.', 'x', '\r', '\n', 26};
      const std::size_t at = chance(90) ? label.size() + rng() % (line.size() - label.size())
                                        : 1 + rng() % (line.size() - 1);
      line[at] = edges[rng() % std::size(edges)];
    }
    text.push_back(line);
  }
  return text;
}

TEST(TextScanner, SummaryLinesInARowEqualTheirReadsOneByOne) {
  std::mt19937 rng(17);
  int taken = 0, lines = 0;
  for (int trial = 0; trial < 1000; ++trial) {
    std::string text;
    for (const std::string& line : summaryLinesOfALayout(rng, 50)) text += line;
    text += std::string(100, 'x');
    const unsigned wanted = static_cast<unsigned>(rng() % 8);
    const auto* b = reinterpret_cast<const std::uint8_t*>(text.data());
    dos::TextScanner quick(b, b + text.size(), true), slow(b, b + text.size(), true);
    for (int l = 0; l < 50; ++l, ++lines) {
      quick.readChar();
      slow.readChar();
      const std::uint64_t at = quick.offset();
      double values[3] = {-1, -2, -3}, expected[3] = {};
      if (!quick.quickSummaryLine(values, 7, wanted)) {
        ASSERT_EQ(quick.offset(), at) << text;
        readSummaryOneByOne(quick, values);
        readSummaryOneByOne(slow, expected);
        ASSERT_EQ(quick.offset(), slow.offset()) << text;
        continue;
      }
      ++taken;
      ASSERT_TRUE(readSummaryOneByOne(slow, expected)) << text.substr(at - 1, 100);
      for (int i = 0; i < 3; ++i) {
        if (!(wanted & (1u << i)) && values[i] == -1 - i) continue;  // only checked
        ASSERT_EQ(values[i], expected[i]) << text.substr(at - 1, 100);
        ASSERT_EQ(std::signbit(values[i]), std::signbit(expected[i])) << text.substr(at - 1, 100);
      }
      ASSERT_EQ(quick.offset(), slow.offset()) << text.substr(at - 1, 100);
      ASSERT_EQ(quick.lineEnds(), slow.lineEnds()) << text.substr(at - 1, 100);
      ASSERT_EQ(quick.afterCr(), slow.afterCr()) << text.substr(at - 1, 100);
    }
  }
  EXPECT_GT(taken, lines / 2);
}

// The layout learnt from the window of a summary line (after its label); unknown when the
// line does not give one.
dos::SummaryLayout layoutOf(const std::uint8_t* window) {
  dos::SummaryLayout layout;
  const dos::ByteMasks m = dos::byteMasks64InWords(window);
  if (m.below == 0) return layout;
  const int at = __builtin_ctzll(m.below);
  const int lineEnd = window[at] == '\r' && window[at + 1] == '\n' ? 2 : window[at] == '\n' ? 1 : 0;
  const std::uint64_t inLine = m.above & ((std::uint64_t{1} << at) - 1);
  layout.learn(window, inLine & ~(inLine << 1), inLine & ~(inLine >> 1), at, lineEnd);
  return layout;
}

// A layout learnt from a summary line, and the next line of it read in the layout with each
// width of byte vectors the CPU has: all alike (the same lines taken, the same values to the
// last bit), and the lines taken those whose classes found byte by byte fit.
TEST(SummaryLayout, EveryWidthOfVectorsReadsTheSame) {
  using Vectors = dos::SummaryLayout::Vectors;
  std::mt19937 rng(23);
  const Vectors widest = dos::SummaryLayout::widestVectors();
  int learnt = 0, fitting = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const std::vector<std::string> lines = summaryLinesOfALayout(rng, 2);
    const std::string text = lines[0] + lines[1] + std::string(100, 'x');
    const auto* first = reinterpret_cast<const std::uint8_t*>(text.data()) + 20;
    const dos::SummaryLayout layout = layoutOf(first);
    if (!layout.known) continue;
    ++learnt;
    const std::uint8_t* second = first + lines[0].size();
    const bool fits = layout.fitsIn(dos::byteClasses64ByByte(
        second, layout.sub.data(), layout.mask.data(), layout.want.data()));
    // The reals to three places of a row of eleven, the others left as they were.
    const unsigned wanted = static_cast<unsigned>(rng() % 8);
    std::uint8_t slots[3];
    for (int k = 0; k < 3; ++k) slots[k] = static_cast<std::uint8_t>(3 * k + 1 + rng() % 3);
    double expected[11];
    for (int i = 0; i < 11; ++i) expected[i] = -1 - i;
    const bool read = layout.readWith(Vectors::Sse2, second, wanted, expected, slots);
    ASSERT_TRUE(fits || !read) << lines[1];
    for (const Vectors v : {Vectors::Avx2, Vectors::Avx512}) {
      if (v > widest) continue;
      double row[11];
      for (int i = 0; i < 11; ++i) row[i] = -1 - i;
      ASSERT_EQ(layout.readWith(v, second, wanted, row, slots), read) << lines[0] << lines[1];
      if (!read) continue;
      ASSERT_EQ(std::memcmp(row, expected, sizeof row), 0) << lines[1];
    }
    if (read) {
      for (int i = 0; i < 11; ++i) {
        const bool goes = (wanted & 1 && i == slots[0]) || (wanted & 2 && i == slots[1]) ||
                          (wanted & 4 && i == slots[2]);
        if (goes) continue;
        ASSERT_EQ(expected[i], -1 - i) << lines[1];
      }
    }
    fitting += fits;
  }
  EXPECT_GT(learnt, 2000);
  EXPECT_GT(fitting, 1000);
}

// The reals of the edges in each place of a line of a layout, read in the layout with each
// width: the values of the full parse to the last bit, or the line left to the other readers
// where the exponent is beyond one exact scaling.
TEST(SummaryLayout, EdgeRealsReadInTheLayoutAsTheFullParse) {
  using Vectors = dos::SummaryLayout::Vectors;
  const char* const edges[] = {
      " 0.000000E+00", "-0.000000E+00", " 0.000000E-00", "-0.000000E-05", " 9.999999E+28",
      "-9.999999E+28", " 9.999999E-16", "-9.999999E-16", " 1.000000E-16", " 1.000000E+28",
      " 0.000001E-16", " 0.000001E+28", " 0.000000E+99", " 1.000000E-17", " 1.000000E+29",
      " 5.000000E-01", " 2.500000E-03", " 1.234567E+00", "-7.654321E-07", " 4.503600E+15",
      " 9.007199E+15", " 9.007199E+22", " 3.000000E-01", " 1.000000E+00", "+1.000000E+00",
      " 8.388607E+06", "-1.100000E-01", " 0.100000E+01", " 0.000010E+21", " 2.000000E-10",
      // Exactly halfway between two doubles: rounded to the even one.
      " 7.000000E+22", " 0.000005E+28", " 1.900000E+22", "-3.700000E+22"};
  const Vectors widest = dos::SummaryLayout::widestVectors();
  const std::string plain = " 1.500000E+00";
  static constexpr std::uint8_t kInOrder[3] = {0, 1, 2};
  const auto lineOf = [](const std::string& a, const std::string& b, const std::string& c) {
    return "3 temperature       " + a + "    3   17 " + b + "   29    5 " + c + "\r\n";
  };
  const std::string first = lineOf(plain, plain, plain);
  const dos::SummaryLayout layout =
      layoutOf(reinterpret_cast<const std::uint8_t*>(first.data()) + 20);
  ASSERT_TRUE(layout.known);
  int taken = 0;
  for (const char* edge : edges) {
    for (int k = 0; k < 3; ++k) {
      const std::string line =
          lineOf(k == 0 ? edge : plain, k == 1 ? edge : plain, k == 2 ? edge : plain) +
          std::string(100, 'x');
      const auto* window = reinterpret_cast<const std::uint8_t*>(line.data()) + 20;
      double full = 0;
      ASSERT_TRUE(dos::parsePascalReal(std::string_view(edge).substr(edge[0] == ' '), full));
      const int exponent = std::atoi(edge + 10);
      const bool inRange = exponent >= -16 && exponent <= 28;
      for (const Vectors v : {Vectors::Sse2, Vectors::Avx2, Vectors::Avx512}) {
        if (v > widest) continue;
        for (const unsigned wanted : {7u, 1u << k}) {
          double values[3] = {-1, -2, -3};
          ASSERT_EQ(layout.readWith(v, window, wanted, values, kInOrder), inRange) << edge;
          if (!inRange) continue;
          ASSERT_EQ(std::bit_cast<std::uint64_t>(values[k]), std::bit_cast<std::uint64_t>(full))
              << edge << " real " << k << " vectors " << static_cast<int>(v);
          if (wanted != 7) {
            for (int other = 0; other < 3; ++other) {
              if (other == k) continue;
              ASSERT_EQ(values[other], -1 - other) << edge;  // not wanted
            }
          }
          ++taken;
        }
      }
    }
  }
  EXPECT_GT(taken, 100);
}

// Every seven-digit mantissa scaled by every power of ten of one exact scaling, with each
// width: the division's value to the last bit.
TEST(SummaryLayout, EveryWidthScalesEveryMantissaAsTheDivision) {
  using Vectors = dos::SummaryLayout::Vectors;
  const Vectors widest = dos::SummaryLayout::widestVectors();
  if (widest == Vectors::Sse2) GTEST_SKIP() << "the division is the only scaling here";
  constexpr std::uint32_t kBlock = 1u << 16;
  std::vector<std::uint32_t> mantissas(kBlock);
  std::vector<double> expected(kBlock), values(kBlock);
  for (int index = 0; index <= 44; ++index) {
    for (std::uint32_t from = 0; from < 10000000; from += kBlock) {
      const std::uint32_t n = std::min(kBlock, 10000000 - from);
      for (std::uint32_t i = 0; i < n; ++i) mantissas[i] = from + i;
      dos::SummaryLayout::scaledWith(Vectors::Sse2, index, mantissas.data(), n, expected.data());
      for (const Vectors v : {Vectors::Avx2, Vectors::Avx512}) {
        if (v > widest) continue;
        dos::SummaryLayout::scaledWith(v, index, mantissas.data(), n, values.data());
        ASSERT_EQ(std::memcmp(values.data(), expected.data(), n * sizeof(double)), 0)
            << "index " << index << " mantissas from " << from << " vectors "
            << static_cast<int>(v);
      }
    }
  }
}

TEST(ByteMasks, ClassesOfBytesAgainstAPatternAsByteByByte) {
  std::mt19937 rng(5);
  const std::uint8_t edges[] = {0, 9, 10, 13, 26, 32, 43, 45, 46, 47, 48, 57, 58, 69, 255};
  for (int trial = 0; trial < 20000; ++trial) {
    std::uint8_t bytes[64], sub[64], mask[64], want[64];
    for (int i = 0; i < 64; ++i) {
      bytes[i] = rng() % 3 ? edges[rng() % std::size(edges)] : static_cast<std::uint8_t>(rng());
      sub[i] = rng() % 2 ? 0 : edges[rng() % std::size(edges)];
      mask[i] = rng() % 2 ? 0xff : static_cast<std::uint8_t>(rng());
      want[i] = rng() % 2 ? bytes[i] : edges[rng() % std::size(edges)];
    }
    const dos::ByteClasses fast = dos::byteClasses64(bytes, sub, mask, want),
                           slow = dos::byteClasses64ByByte(bytes, sub, mask, want);
    ASSERT_EQ(fast.blanks, slow.blanks);
    ASSERT_EQ(fast.digits, slow.digits);
    ASSERT_EQ(fast.matches, slow.matches);
  }
}

TEST(ByteMasks, ClassTheBytesAroundTheBlankAsByteByByte) {
  std::mt19937 rng(3);
  const std::uint8_t edges[] = {0, 9, 10, 13, 26, 31, 32, 33, 48, 127, 128, 200, 255};
  for (int trial = 0; trial < 20000; ++trial) {
    std::uint8_t bytes[64];
    for (auto& b : bytes)
      b = rng() % 3 ? edges[rng() % std::size(edges)] : static_cast<std::uint8_t>(rng());
    std::uint64_t above = 0, below = 0;
    for (int i = 0; i < 64; ++i) {
      above |= static_cast<std::uint64_t>(bytes[i] > ' ') << i;
      below |= static_cast<std::uint64_t>(bytes[i] < ' ') << i;
    }
    const dos::ByteMasks fast = dos::byteMasks64(bytes), words = dos::byteMasks64InWords(bytes);
    ASSERT_EQ(fast.above, above);
    ASSERT_EQ(words.above, above);
    // Below the blank: the first such byte is found, and nothing before it.
    const auto first = [](std::uint64_t m) { return m & (0 - m); };
    ASSERT_EQ(first(fast.below), first(below));
    ASSERT_EQ(first(words.below), first(below));
  }
}

TEST(PascalNumbers, QuickFormsGiveTheFullParseToTheLastBit) {
  std::mt19937_64 rng(5);
  char buffer[64] = {};
  int solverForm = 0, wholeTokens = 0, decimals = 0;
  for (int i = 0; i < 200000; ++i) {
    const double v =
        std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 700) - 400);
    const int form = i % 4;
    if (form == 0) {
      std::snprintf(buffer, sizeof buffer, "% .6E ", i % 3 ? v : -v);  // as the solver writes
    } else if (form == 1) {
      std::snprintf(buffer, sizeof buffer, "%.*f ", static_cast<int>(rng() % 12),
                    std::ldexp(v, -static_cast<int>(rng() % 40)));
    } else if (form == 2) {
      std::snprintf(buffer, sizeof buffer, "%.*E ", static_cast<int>(rng() % 17), v);
    } else {
      std::snprintf(buffer, sizeof buffer, "%lld ", static_cast<long long>(rng() % 100000000));
    }
    std::string_view t = buffer;
    while (t.front() == ' ') t.remove_prefix(1);
    t.remove_suffix(1);
    double full = 0, quick = 0;
    ASSERT_TRUE(dos::parsePascalReal(t, full)) << t;
    const char* p = t.data();
    if (dos::quick::real(p, t.data() + t.size() + 1, quick)) {
      ASSERT_EQ(p, t.data() + t.size()) << t;
      ASSERT_EQ(quick, full) << t;
      ASSERT_EQ(std::signbit(quick), std::signbit(full)) << t;
      p = t.data();
      if (form == 0 && dos::quick::fixedExponentReal(p, t.data() + t.size() + 1, quick))
        ++solverForm;
    }
    // A plain decimal read where it stands, as a time is.
    p = t.data();
    if (form == 1 && dos::quick::shortDecimal(p, buffer + sizeof buffer, quick)) {
      ASSERT_EQ(p, t.data() + t.size()) << t;
      ASSERT_EQ(quick, full) << t;
      ASSERT_EQ(std::signbit(quick), std::signbit(full)) << t;
      ++decimals;
    }
    // The same form as a whole token, converted or only checked.
    if (form == 0 && dos::quick::fixedExponentToken(t.data(), t.size(), &quick)) {
      ASSERT_EQ(quick, full) << t;
      ASSERT_EQ(std::signbit(quick), std::signbit(full)) << t;
      ASSERT_TRUE(dos::quick::fixedExponentToken(t.data(), t.size(), nullptr)) << t;
      ++wholeTokens;
    }
  }
  EXPECT_GT(solverForm, 10000);  // the solver's form within E-16..E+43 takes its own way
  EXPECT_GT(wholeTokens, 5000);  // E-16..E+28 as whole tokens
  EXPECT_GT(decimals, 5000);     // a point within the first eight bytes, 15 bytes at most
}

}  // namespace
