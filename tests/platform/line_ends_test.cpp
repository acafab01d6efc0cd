// The line ends found many bytes at a time against the same found a byte at a time.
#include "platform/line_ends.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(LineEnds, ManyBytesAtATimeFindAndCountAsOneAtATime) {
  std::mt19937 rng(7);
  const std::uint8_t alphabet[] = {'\r', '\n', 26, 'a', ' ', 0xFF, '\r', '\n'};
  for (int trial = 0; trial < 300; ++trial) {
    // Sparse and dense line ends, at every alignment and length.
    const bool dense = trial % 2 == 0;
    std::vector<std::uint8_t> text(static_cast<std::size_t>(rng() % 100));
    for (std::uint8_t& c : text) c = dense || rng() % 16 == 0 ? alphabet[rng() % 8] : 'x';
    const std::uint8_t* const data = text.data();
    for (std::size_t from = 0; from <= text.size(); from += 1 + rng() % 5) {
      for (std::size_t to = from; to <= text.size(); to += 1 + rng() % 7) {
        for (const bool afterCr : {false, true}) {
          bool fast = afterCr, slow = afterCr;
          ASSERT_EQ(dos::countLineEnds(data + from, data + to, fast),
                    dos::countLineEndsByByte(data + from, data + to, slow))
              << trial << ' ' << from << ' ' << to;
          EXPECT_EQ(fast, slow);
        }
        EXPECT_EQ(dos::findLineEnd(data + from, data + to),
                  dos::findLineEndByByte(data + from, data + to));
      }
    }
  }
}

// Long texts, whose counts are gathered in many rounds.
TEST(LineEnds, LongTextsAreCountedAsOneAtATime) {
  std::mt19937 rng(9);
  for (const int every : {0, 1, 2, 40}) {
    std::vector<std::uint8_t> text(100000, '\r');  // every byte a line end: the most a count takes
    if (every > 0)
      for (std::uint8_t& c : text) c = rng() % every == 0 ? "\r\n\r\nx"[rng() % 5] : 'x';
    bool fast = false, slow = false;
    EXPECT_EQ(dos::countLineEnds(text.data(), text.data() + text.size(), fast),
              dos::countLineEndsByByte(text.data(), text.data() + text.size(), slow));
    EXPECT_EQ(fast, slow);
  }
}

}  // namespace
