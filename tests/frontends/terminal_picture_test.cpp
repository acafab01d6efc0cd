#include "frontends/terminal_picture.h"

#include <gtest/gtest.h>

#include "frontends/terminal_sixel.h"

namespace {

using frontends::HalfBlock;
using frontends::IndexedPicture;

IndexedPicture picture(int width, int height, int background,
                       std::initializer_list<std::initializer_list<int>> rows) {
  IndexedPicture p;
  p.width = width;
  p.height = height;
  p.background = background;
  for (const auto& row : rows)
    for (int c : row) p.colors.push_back(static_cast<std::uint8_t>(c));
  return p;
}

TEST(TerminalPicture, HalfBlocksKeepThinLinesAndBlendHalftones) {
  // Two cells of 4 x 2 pixels per half: one pixel of a line, nothing, a red and green
  // halftone, and a yellow box with a white pixel. Blue is the background.
  const IndexedPicture p = picture(8, 4, 1,
                                   {{1, 1, 1, 1, 1, 1, 1, 1},
                                    {1, 1, 14, 1, 1, 1, 1, 1},
                                    {4, 2, 4, 2, 14, 14, 1, 1},
                                    {2, 4, 2, 4, 14, 15, 1, 1}});
  const std::vector<HalfBlock> cells = frontends::halfBlocks(p, 2, 1);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0], (HalfBlock{0xFFFF55, 0x555500}));  // the line in full, the mean of the dots
  EXPECT_EQ(cells[1], (HalfBlock{0x0000AA, 0xFFFF80}));  // background; ink only, blue left out
  EXPECT_EQ(frontends::renderHalfBlockRow(cells.data(), 2, 3, 7),
            "\x1b[3;7H\x1b[38;2;255;255;85;48;2;85;85;0m▀\x1b[38;2;0;0;170;48;2;255;255;128m▀");
  // Same colours again: no colour codes between the cells.
  const HalfBlock same[2] = {cells[0], cells[0]};
  EXPECT_EQ(frontends::renderHalfBlockRow(same, 2, 1, 1),
            "\x1b[1;1H\x1b[38;2;255;255;85;48;2;85;85;0m▀▀");

  // Made larger, every pixel is repeated.
  const std::vector<HalfBlock> large =
      frontends::halfBlocks(picture(2, 2, 0, {{4, 0}, {0, 2}}), 4, 2);
  EXPECT_EQ(large[0], (HalfBlock{0xAA0000, 0xAA0000}));
  EXPECT_EQ(large[3], (HalfBlock{0x000000, 0x000000}));
  EXPECT_EQ(large[6], (HalfBlock{0x00AA00, 0x00AA00}));
}

TEST(TerminalPicture, FitKeepsFourToThree) {
  const struct {
    int width, height;
    double aspect;
    frontends::PictureArea area;
  } cases[] = {
      {80, 50, 1.0, {6, 0, 67, 50}},  // 80 x 25 cells, half cells square
      {80, 52, 1.0, {5, 0, 69, 52}},  // 80 x 26
      {200, 120, 1.0, {20, 0, 160, 120}},
      {60, 100, 1.0, {0, 0, 60, 45}},  // narrow: full width
      {640, 480, 1.0, {0, 0, 640, 480}},
      {80, 50, 0.9, {3, 0, 74, 50}},  // half cells a little narrower than high
      {0, 10, 1.0, {0, 0, 0, 0}},
      {1, 1, 1.0, {0, 0, 1, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(frontends::fitPicture(c.width, c.height, c.aspect), c.area)
        << c.width << "x" << c.height << " at " << c.aspect;
}

TEST(TerminalPicture, ScaledPictureTakesTheMostFrequentInk) {
  const IndexedPicture p = picture(4, 2, 0, {{0, 4, 0, 0}, {2, 2, 0, 0}});
  const IndexedPicture half = frontends::scalePicture(p, 2, 1);
  EXPECT_EQ(half.colors, (std::vector<std::uint8_t>{2, 0}));
  EXPECT_EQ(half.background, 0);
  const IndexedPicture line = frontends::scalePicture(picture(4, 1, 0, {{0, 0, 0, 15}}), 1, 1);
  EXPECT_EQ(line.colors, (std::vector<std::uint8_t>{15}));
}

TEST(TerminalSixel, TinyPictureEncodesExactly) {
  // 6 x 7: a white first column, a red run in row 2, black elsewhere; two bands of six rows.
  IndexedPicture p;
  p.width = 6;
  p.height = 7;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 6; ++x)
      p.colors.push_back(static_cast<std::uint8_t>(x == 0 ? 15 : y == 1 ? 4 : 0));
  EXPECT_EQ(frontends::encodeSixel(p),
            "\x1bPq\"1;1;6;7"
            "#0;2;0;0;0#4;2;67;0;0#15;2;100;100;100"
            "#0?!5|$#4?!5A$#15~"
            "-#0?!5@$#15@"
            "\x1b\\");
}

TEST(TerminalSixel, DeviceAttributesAndTheOverride) {
  const struct {
    const char* params;
    bool sixel;
  } cases[] = {
      {"62;4;22", true}, {"64;1;2;4;6;9;15;16;22;28", true},
      {"65;14", false},  {"62;1;2;6;7;8;9", false},
      {"1;2", false},    {"1;4", false},  // a VT100's option bits: 4 is not sixel there
      {"4", false},      {"", false},
      {"62;x;4", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(frontends::attributesHaveSixel(c.params), c.sixel) << c.params;
  EXPECT_EQ(frontends::picturesFromSetting("sixel"), frontends::TerminalPictures::Sixel);
  EXPECT_EQ(frontends::picturesFromSetting("blocks"), frontends::TerminalPictures::HalfBlocks);
  EXPECT_EQ(frontends::picturesFromSetting(""), std::nullopt);
  EXPECT_EQ(frontends::picturesFromSetting("auto"), std::nullopt);
  EXPECT_EQ(frontends::picturesFromSetting(nullptr), std::nullopt);
}

}  // namespace
