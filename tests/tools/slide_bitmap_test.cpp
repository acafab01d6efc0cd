#include "solver/slide_bitmap.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/word_file.h"

namespace {

TEST(SolverSlide, WordsReadBackWithBitZeroLeftmost) {
  flow::SlideBitmap slide(17, 2);  // maxColumn 16: two words per row
  slide.set(0, 0);
  slide.set(15, 0);
  slide.set(16, 1);
  slide.set(17, 1);  // outside: ignored
  slide.set(-1, 0);
  std::ostringstream out;
  slide.writeWords(out);
  dos::WordFile f;
  f.openMemory(out.str());
  const std::uint16_t expected[] = {16, 1, 0x8001, 0, 0, 1};
  for (auto w : expected) EXPECT_EQ(f.readWord(), w);
  EXPECT_EQ(f.ioResult(), 0);
  f.readWord();
  EXPECT_EQ(f.ioResult(), 100);  // nothing after the last row
}

TEST(SolverSlide, DashedLinesLeaveGaps) {
  flow::SlideBitmap slide(40, 3);
  slide.line(0, 1, 39, 1, true);
  int inked = 0;
  for (int x = 0; x < 40; ++x) inked += slide.ink(x, 1);
  EXPECT_EQ(inked, 20);
  EXPECT_TRUE(slide.ink(0, 1));
  EXPECT_FALSE(slide.ink(4, 1));
}

// A temperature rising from left to right: nine upright isolines between the double frame.
TEST(SolverSlide, IsolinesOfALinearField) {
  flow::Grid g(11, 11);
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 11; ++i) g(i, j) = i / 10.0;
  flow::SlideBitmap slide(304, 250);
  flow::drawIsolines(slide, g, 1.0, {}, false);
  auto runs = [&](int y) {
    int count = 0;
    for (int x = 0; x < slide.width(); ++x) count += slide.ink(x, y) && !slide.ink(x - 1, y);
    return count;
  };
  EXPECT_EQ(runs(125), 2 + 9);      // two frame runs (each two pixels wide) and nine isolines
  EXPECT_FALSE(slide.ink(2, 125));  // the margin stays paper
  // Square vessel centred: 238 pixels high within 6-pixel margins.
  EXPECT_TRUE(slide.ink(152, 6));
  EXPECT_TRUE(slide.ink(152, 244));
  EXPECT_FALSE(slide.ink(152, 3));
}

TEST(SolverSlide, SolidObstaclesAreFilled) {
  flow::Grid g(11, 11);
  flow::SlideBitmap slide(304, 250);
  flow::drawIsolines(slide, g, 1.0, {{0.4, 0.0, 0.6, 0.5}}, true);
  EXPECT_TRUE(slide.ink(152, 200));  // inside the block at the bottom
  EXPECT_FALSE(slide.ink(152, 60));  // above it: a still field has no isolines
}

}  // namespace
