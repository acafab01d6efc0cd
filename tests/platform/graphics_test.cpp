/*
 * Drives dos::Graphics through InitGraph and its drawing calls, then reads the outcome back as
 * pixel values, visible colours or kept texts. Drawing tests take an object that started() has
 * already put into graphics mode, and set the colour before they draw where they check its value.
 * The font tables serve as the reference for drawn text, so glyphs are compared bit by bit.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/fonts.h"

namespace {

// InitGraph writes to its driver and mode arguments, so they must be variables. Both are dropped
// here and GraphResult is not asked, so a failed start would show up only in the caller's
// expectations.
dos::Graphics started() {
  dos::Graphics g;
  std::int16_t d = 0, m = 0;
  g.InitGraph(d, m, "F:\\KORD\\bgi\\");
  return g;
}

TEST(Graphics, DetectionWritesBackVgaHigh) {
  dos::Graphics g;
  std::int16_t d = dos::Detect, m = 0;
  g.InitGraph(d, m, "");
  EXPECT_EQ(g.GraphResult(), dos::grOk);
  EXPECT_EQ(d, 9);
  EXPECT_EQ(m, 2);
  EXPECT_TRUE(g.active());
  EXPECT_EQ(g.GetMaxX(), 639);
  EXPECT_EQ(g.GetMaxY(), 479);
  std::uint16_t xa = 0, ya = 0;
  g.GetAspectRatio(xa, ya);
  EXPECT_EQ(xa, ya);
  g.CloseGraph();
  EXPECT_FALSE(g.active());
}

TEST(Graphics, FailuresGoIntoTheDriverAndGraphResultClears) {
  struct Case {
    bool hardware;
    std::int16_t driver, mode;
    int error;
  };
  // Driver 9 with mode 7 is refused for its mode alone: 9 is the driver that detection writes back
  // above.
  const Case cases[] = {
      {false, 0, 0, dos::grNotDetected},   {true, 42, 0, dos::grInvalidDriver},
      {true, -2, 0, dos::grInvalidDriver}, {true, 1, 0, dos::grFileNotFound},
      {true, 9, 7, dos::grInvalidMode},
  };
  for (const auto& c : cases) {
    dos::Graphics g(c.hardware);
    std::int16_t d = c.driver, m = c.mode;
    g.InitGraph(d, m, "");
    EXPECT_EQ(d, c.error) << c.driver;
    EXPECT_FALSE(g.active());
    EXPECT_EQ(g.GraphResult(), c.error);
    // The first GraphResult call returned the error and reset it, so the order of these two checks
    // matters.
    EXPECT_EQ(g.GraphResult(), dos::grOk);
  }
}

TEST(Graphics, LinesIncludeBothEndsAndClip) {
  auto g = started();
  g.SetColor(14);
  g.Line(-5, 10, 3, 10);
  // Of the columns -5 to 3, the visible part is 0 to 3, with the end point 3 drawn and 4
  // untouched.
  for (int x = 0; x <= 3; ++x) EXPECT_EQ(g.GetPixel(x, 10), 14) << x;
  EXPECT_EQ(g.GetPixel(4, 10), 0);
  g.Line(630, 470, 650, 490);  // runs off the corner: clipped, not wrapped
  // The line falls one row per column, so nine steps from (630, 470) reach the last pixel, (639,
  // 479).
  EXPECT_EQ(g.GetPixel(639, 479), 14);
  EXPECT_EQ(g.GetPixel(0, 0), 0);
  g.Line(100, 100, 100, 100);
  EXPECT_EQ(g.GetPixel(100, 100), 14);
  g.PutPixel(640, 0, 3);
  g.PutPixel(-1, 5, 3);
  // Clamping x 640 to the edge instead of dropping the pixel would colour this one.
  EXPECT_EQ(g.GetPixel(639, 0), 0);
}

TEST(Graphics, BackgroundColourRecoloursUndrawnPixels) {
  auto g = started();
  g.PutPixel(1, 1, 4);
  g.SetBkColor(1);
  EXPECT_EQ(g.visibleColor(0, 0), 1);
  EXPECT_EQ(g.visibleColor(1, 1), 4);
  // A second change shows that undrawn pixels follow the current background rather than being
  // painted once.
  g.SetBkColor(2);
  EXPECT_EQ(g.visibleColor(0, 0), 2);
  const auto rgb = g.visibleRgb();
  EXPECT_EQ(rgb[0], 0x00);
  EXPECT_EQ(rgb[1], 0xAA);
  EXPECT_EQ(rgb[2], 0x00);
}

TEST(Graphics, TextUsesTheCodePageFontAtItsSize) {
  auto g = started();
  g.SetColor(15);
  const std::uint8_t ch = 0x8F;  // П
  g.OutTextXY(10, 20, std::string(1, static_cast<char>(ch)));
  // Bit 7 of a font row is its leftmost pixel, hence 0x80 >> col.
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col)
      EXPECT_EQ(g.GetPixel(10 + col, 20 + row) != 0, (dos::kFont8x8[ch][row] & (0x80 >> col)) != 0);
  g.SetTextStyle(dos::DefaultFont, dos::HorizDir, 2);
  g.MoveTo(100, 200);
  g.OutText("AB");
  // Two characters of 8 pixels at size 2 advance x by 32, from 100 to 132.
  EXPECT_EQ(g.GetX(), 132);
  EXPECT_EQ(g.GetY(), 200);
  // At size 2 a font bit covers a 2 by 2 block: row 5, column 3 comes from font row 2, bit 0x40.
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16; ++col)
      EXPECT_EQ(g.GetPixel(100 + col, 200 + row) != 0,
                (dos::kFont8x8[std::uint8_t{'A'}][row / 2] & (0x80 >> (col / 2))) != 0);
  g.OutTextXY(0, 0, "x");
  EXPECT_EQ(g.GetX(), 132);  // OutTextXY leaves the position
}

TEST(Graphics, FontTablesHoldTheBoxAndCyrillicGlyphs) {
  for (std::uint8_t ch : {std::uint8_t{0xC9}, std::uint8_t{0xCD}, std::uint8_t{0x80},
                          std::uint8_t{0xE0}, std::uint8_t{0x10}, std::uint8_t{'A'}}) {
    int bits8 = 0, bits16 = 0;
    for (int r = 0; r < 8; ++r) bits8 += dos::kFont8x8[ch][r] != 0;
    for (int r = 0; r < 16; ++r) bits16 += dos::kFont8x16[ch][r] != 0;
    EXPECT_GT(bits8, 0) << int(ch);
    EXPECT_GT(bits16, 0) << int(ch);
  }
  for (int r = 0; r < 8; ++r) EXPECT_EQ(dos::kFont8x8[std::uint8_t{' '}][r], 0);
}

// Nothing written puts nothing in the place of the text there.
TEST(Graphics, AnEmptyTextLeavesTheTextAtItsPlace) {
  dos::Graphics g = started();
  g.OutTextXY(8, 8, "label");
  g.OutTextXY(8, 8, "");
  const std::vector<dos::Graphics::Text> texts = g.visibleTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].bytes, "label");
}

// Texts written without end keep only the newest of them: a screen cannot show more, and
// the list does not grow with the run.
TEST(Graphics, OnlyTheNewestTextsAreKept) {
  dos::Graphics g = started();
  g.SetColor(15);
  std::vector<std::pair<int, int>> places;
  for (int y = 0; y < 480; y += 8)
    for (int x = 0; x < 640; x += 8) places.emplace_back(x, y);
  for (const auto& [x, y] : places) g.OutTextXY(x, y, "A");  // 4800 texts, none over another
  const std::vector<dos::Graphics::Text> kept = g.visibleTexts();
  ASSERT_FALSE(kept.empty());
  ASSERT_LE(kept.size(), 2048u);
  // The kept texts must end the written sequence: were 2048 kept, the oldest would be
  // places[2752], at (256, 272).
  EXPECT_EQ(std::make_pair(kept.front().x, kept.front().y), places[places.size() - kept.size()]);
  EXPECT_EQ(std::make_pair(kept.back().x, kept.back().y), places.back());
}

}  // namespace
