#include "frontends/terminal_picture.h"

#include <gtest/gtest.h>

#include "frontends/terminal_sixel.h"
#include "platform/code_page_866.h"
#include "platform/graphics.h"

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

int distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (const int shift : {16, 8, 0}) {
    const int x = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
    d += x * x;
  }
  return d;
}

// A picture of w x h in one colour with the pixels that draw() sets in another.
template <class Draw>
IndexedPicture filled(int w, int h, int paper, int ink, Draw draw) {
  IndexedPicture p;
  p.width = w;
  p.height = h;
  p.background = paper;
  p.colors.assign(static_cast<std::size_t>(w) * h, static_cast<std::uint8_t>(paper));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (draw(x, y))
        p.colors[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(ink);
  return p;
}

TEST(TerminalPicture, ThinLinesStayNearTheirInkWhileHalftonesBlend) {
  const std::uint32_t red = dos::kPaletteRgb[12], white = dos::kPaletteRgb[15];
  const std::uint32_t blue = dos::kPaletteRgb[1];
  // Each case: one half cell of 10 x 10 pixels.
  const struct {
    const char* what;
    IndexedPicture picture;
  } lines[] = {
      {"a line across", filled(10, 20, 15, 12, [](int, int y) { return y == 4; })},
      {"a line down", filled(10, 20, 15, 12, [](int x, int y) { return x == 7 && y < 10; })},
      {"a diagonal", filled(10, 20, 15, 12, [](int x, int y) { return x == y; })},
  };
  for (const auto& c : lines) {
    const HalfBlock cell = frontends::halfBlocks(c.picture, 1, 1)[0];
    EXPECT_LT(distance(cell.upper, red), distance(cell.upper, white)) << c.what;
  }
  // Red lines on white paper with a blue background elsewhere: the paper is the white.
  const HalfBlock onPaper =
      frontends::halfBlocks(filled(10, 20, 15, 12, [](int, int y) { return y == 4; }), 1, 1)[0];
  EXPECT_EQ(onPaper.lower, white);

  // A checkerboard, and scattered dots: the plain mean, as the eye sees them from afar.
  const HalfBlock checker = frontends::halfBlocks(
      filled(10, 20, 1, 15, [](int x, int y) { return (x + y) % 2 == 0; }), 1, 1)[0];
  EXPECT_EQ(checker.upper, 0x8080D5u);
  const HalfBlock dots = frontends::halfBlocks(
      filled(9, 18, 1, 15, [](int x, int y) { return x % 3 == 1 && y % 3 == 1; }), 1, 1)[0];
  EXPECT_EQ(dots.upper, 0x1C1CB3u);  // one white pixel in nine
  EXPECT_NE(dots.upper, blue);

  EXPECT_EQ(frontends::renderHalfBlockRow(&checker, 1, 3, 7),
            "\x1b[3;7H\x1b[38;2;128;128;213;48;2;128;128;213m▀");
  // Same colours again: no colour codes between the cells.
  const HalfBlock same[2] = {checker, checker};
  EXPECT_EQ(frontends::renderHalfBlockRow(same, 2, 1, 1),
            "\x1b[1;1H\x1b[38;2;128;128;213;48;2;128;128;213m▀▀");
  // Made larger, every pixel is repeated.
  const std::vector<HalfBlock> large =
      frontends::halfBlocks(picture(2, 2, 0, {{4, 0}, {0, 2}}), 4, 2);
  EXPECT_EQ(large[0], (HalfBlock{0xAA0000, 0xAA0000}));
  EXPECT_EQ(large[3], (HalfBlock{0x000000, 0x000000}));
  EXPECT_EQ(large[6], (HalfBlock{0x00AA00, 0x00AA00}));
}

TEST(TerminalPicture, QuadrantsAndSextantsTakeTheGlyphThatFitsThePieces) {
  using frontends::BlockCell;
  using frontends::CellGlyphs;
  const std::uint32_t green = dos::kPaletteRgb[2], white = dos::kPaletteRgb[15];
  // 6 x 6 pixels, one cell: pieces of 3 x 3 (quadrants) or 3 x 2 (sextants).
  const struct {
    const char* what;
    IndexedPicture picture;
    CellGlyphs glyphs;
    BlockCell expected;
  } cases[] = {
      {"left half",
       filled(6, 6, 15, 2, [](int x, int) { return x < 3; }),
       CellGlyphs::Quadrants,
       {white, green, U'▐'}},
      {"lower right",
       filled(6, 6, 15, 2, [](int x, int y) { return x >= 3 && y >= 3; }),
       CellGlyphs::Quadrants,
       {green, white, U'▗'}},
      {"paper only",
       filled(6, 6, 15, 2, [](int, int) { return false; }),
       CellGlyphs::Quadrants,
       {white, white, U' '}},
      {"left half",
       filled(6, 6, 15, 2, [](int x, int) { return x < 3; }),
       CellGlyphs::Sextants,
       {white, green, U'▐'}},
      {"top third",
       filled(6, 6, 15, 2, [](int, int y) { return y < 2; }),
       CellGlyphs::Sextants,
       {green, white, U'\U0001FB02'}},
      {"all but the upper left",
       filled(6, 6, 15, 2, [](int x, int y) { return x >= 3 || y >= 2; }),
       CellGlyphs::Sextants,
       {white, green, U'\U0001FB00'}},
  };
  for (const auto& c : cases) {
    const BlockCell got = frontends::blockCells(c.picture, 1, 1, c.glyphs)[0];
    EXPECT_EQ(got, c.expected) << c.what << ": " << std::hex << got.front << "/" << got.back << " "
                               << static_cast<std::uint32_t>(got.glyph);
  }
  // A blank shows its back colour only.
  const BlockCell row[2] = {{green, white, U'▌'}, {0x123456, white, U' '}};
  EXPECT_EQ(frontends::renderBlockRow(row, 2, 2, 1),
            "\x1b[2;1H\x1b[38;2;0;170;0;48;2;255;255;255m▌ ");
}

// The row of cells as text, from a column on.
std::string rowText(const std::vector<frontends::BlockCell>& cells, int columns, int row, int from,
                    int count) {
  std::string text;
  for (int i = from; i < from + count; ++i)
    dos::appendUtf8(text, cells[static_cast<std::size_t>(row * columns + i)].glyph);
  return text;
}

TEST(TerminalPicture, TextsOfTheGraphicsScreenStandAsCharactersAtTheirPlace) {
  dos::Graphics g;
  std::int16_t driver = 0, mode = 0;
  g.InitGraph(driver, mode, "");
  g.SetColor(7);
  for (int y = 200; y < 260; ++y) g.Line(0, y, 639, y);  // a grey band
  g.SetColor(15);
  g.OutTextXY(560, 96, "   0.9000");  // a label right of a plot, in its field
  g.OutTextXY(8, 216, "Press any key");
  g.SetColor(14);
  g.OutTextXY(8, 452, "count 1");
  g.OutTextXY(8, 452, "count 2");  // written again at its place: only the last stands
  g.OutTextXY(300, 300, "gone");
  g.SetColor(1);
  for (int y = 298; y < 310; ++y) g.Line(290, y, 400, y);  // drawn over
  g.SetColor(0);
  g.OutTextXY(400, 20, "wiped");  // in the background colour, on it
  const std::vector<dos::Graphics::Text> texts = g.visibleTexts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[2].bytes, "count 2");

  const IndexedPicture shown = frontends::pictureOf(g);
  std::vector<frontends::BlockCell> cells =
      frontends::blockCells(shown, 69, 26, frontends::CellGlyphs::Quadrants);
  frontends::drawTexts(cells, 69, 26, shown, texts);
  // The label's digits centred on where they are drawn (x 584..631 of 640: cells 63..68), on
  // the row of their middle (y 100 of 480: row 5), white on black.
  EXPECT_EQ(rowText(cells, 69, 5, 63, 6), "0.9000");
  const frontends::BlockCell& digit = cells[5 * 69 + 63];
  EXPECT_EQ(digit.front, dos::kPaletteRgb[15]);
  EXPECT_EQ(digit.back, dos::kPaletteRgb[0]);
  // On the grey band: white on grey.
  EXPECT_EQ(rowText(cells, 69, 11, 0, 14), "Press any key ");
  EXPECT_EQ(cells[11 * 69].back, dos::kPaletteRgb[7]);
  EXPECT_EQ(rowText(cells, 69, 24, 0, 8), "count 2 ");
  for (int row = 0; row < 26; ++row)
    for (int column = 0; column < 69; ++column) {
      const char32_t glyph = cells[static_cast<std::size_t>(row * 69 + column)].glyph;
      EXPECT_NE(glyph, U'g') << "the text drawn over shows at " << column << "," << row;
      EXPECT_NE(glyph, U'w') << "the wiped text shows at " << column << "," << row;
    }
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
  EXPECT_EQ(frontends::picturesFromSetting("quadrants"), frontends::TerminalPictures::Quadrants);
  EXPECT_EQ(frontends::picturesFromSetting("sextants"), frontends::TerminalPictures::Sextants);
  // Without the override and an answer: sextants only where the terminal is known to draw them.
  EXPECT_EQ(frontends::blocksOfTerminal("xterm-kitty", nullptr),
            frontends::TerminalPictures::Sextants);
  EXPECT_EQ(frontends::blocksOfTerminal("foot", nullptr), frontends::TerminalPictures::Sextants);
  EXPECT_EQ(frontends::blocksOfTerminal("xterm-256color", "WezTerm"),
            frontends::TerminalPictures::Sextants);
  EXPECT_EQ(frontends::blocksOfTerminal("xterm-256color", nullptr),
            frontends::TerminalPictures::Quadrants);
  EXPECT_EQ(frontends::blocksOfTerminal(nullptr, nullptr), frontends::TerminalPictures::Quadrants);
  EXPECT_EQ(frontends::picturesFromSetting(""), std::nullopt);
  EXPECT_EQ(frontends::picturesFromSetting("auto"), std::nullopt);
  EXPECT_EQ(frontends::picturesFromSetting(nullptr), std::nullopt);
}

}  // namespace
