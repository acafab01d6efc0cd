/*
 * Checks the field panels by reading pixels back, from single cells up to a whole picture. The
 * first tests paint straight onto a Screen and compare 3 x 3 cells with the pattern table. The
 * layout tests compare computed frame corners and cell counts with fixed numbers for a 640 x 480
 * screen. The last ones run the field driver on a small file through FieldRun and look for the
 * same numbers in the captured picture, so a change of layout has to be made in the Layout rows
 * used by both.
 */
#include "fields/field_panels.h"

#include <gtest/gtest.h>

#include "field_fixtures.h"
#include "fields/field_grid.h"
#include "platform/graphics.h"

namespace {

using namespace fields_fixtures;

// The first four repeat the colours that FieldRun sets, and all five differ, so one pixel tells
// which part of the picture it belongs to.
constexpr int kCold = 2, kHot = 12, kBackground = 1, kSymbol = 14, kFrame = 15;

struct Screen {
  // driver and mode are declared after g but already hold 0 here, because all members are
  // initialised before the constructor body runs.
  Screen() { g.InitGraph(driver, mode, ""); }
  dos::Graphics g;
  std::int16_t driver = 0, mode = 0;
  // The 3 x 3 cell around (px, py), row by row: 'c' cold, 'h' hot, '.' anything else.
  std::string cell(int px, int py) const {
    std::string s;
    for (int y = py - 1; y <= py + 1; ++y)
      for (int x = px - 1; x <= px + 1; ++x) {
        const int c = g.GetPixel(x, y);
        s += c == kCold ? 'c' : c == kHot ? 'h' : '.';
      }
    return s;
  }
};

// Patterns of levels 0..9, rows top to bottom.
const char* const kPatterns[10] = {"ccccccccc", "cccchcccc", "cchccchcc", "hcccchchc", "chchchchc",
                                   "hchchchch", "chhhhchch", "hhchhhchh", "hhhhchhhh", "hhhhhhhhh"};

// Level n has n hot pixels out of nine, so level 4 is "chchchchc". The level must be 0 to 9;
// callers clamp it first.
std::string pattern(int level) {
  return kPatterns[level];
}

TEST(FieldPanels, LevelCellsFollowTheTable) {
  Screen s;
  for (int level = -2; level <= 11; ++level) {
    // Every level is painted on the same spot, so a cell must overwrite all nine pixels or traces
    // of the previous level would fail the comparison.
    paintLevelCell(s.g, 10, 10, level, kCold, kHot);
    const int shown = level < 0 ? 0 : level > 9 ? 9 : level;
    EXPECT_EQ(s.cell(10, 10), pattern(shown)) << "level " << level;
  }
}

// The expected level is ten times the value with the fraction dropped, held to 0..9: 0.4999 gives
// 4, 0.95 gives 9 and 1.7 also gives 9.
TEST(FieldPanels, ValuesToLevels) {
  const struct {
    double value;
    int level;
  } cases[] = {{1.0, 9},   {0.95, 9}, {0.4999, 4}, {0.5, 5},  {-0.05, 0},
               {-0.15, 0}, {0.0, 0},  {0.1, 1},    {0.35, 3}, {1.7, 9}};
  for (const auto& c : cases) {
    Screen s;
    FieldGrid grid;
    // With one value everywhere, interpolation cannot affect the result, and the first and last of
    // the 2 x 2 cells, centred on 10 and 13, must agree.
    grid.values.fill(c.value);
    paintFieldPanel(s.g, grid, 3, 3, 0, 1, 0, 1, 10, 10, 2, 2, kCold, kHot);
    EXPECT_EQ(s.cell(10, 10), pattern(c.level)) << c.value;
    EXPECT_EQ(s.cell(13, 13), pattern(c.level)) << c.value;
  }
}

TEST(FieldPanels, FirstBlockRowAtTopFirstNumberAtLeft) {
  Screen s;
  FieldGrid grid;
  grid.values.fill(0.95);
  grid(1, 1) = 0.0;   // level 0
  grid(1, 3) = 0.45;  // level 4
  grid(3, 1) = 0.25;  // level 2
  // Three cells each way across a 3 x 3 grid fall on the grid points themselves, with centres at
  // 10, 13 and 16. Swapped rows and columns would exchange levels 4 and 2.
  paintFieldPanel(s.g, grid, 3, 3, 0, 1, 0, 1, 10, 10, 3, 3, kCold, kHot);
  EXPECT_EQ(s.cell(10, 10), pattern(0));
  EXPECT_EQ(s.cell(16, 10), pattern(4));
  EXPECT_EQ(s.cell(10, 16), pattern(2));
  EXPECT_EQ(s.cell(16, 16), pattern(9));
}

struct Layout {
  double extra1;
  int xL, yT, xM, xR, yM, yB, nx, ny;
};
// The ratio is panel width to height: here 211 by 211 for the upper left frame, and 294 by 147 for
// ratio 2. In each row nx is (xL - 1) div 3 - 2, so 211 gives 70 - 2 = 68.
const Layout kSquare{1, 212, 229, 305, 516, 239, 451, 68, 68};
const Layout kExamples[] = {kSquare,
                            {2, 295, 165, 305, 599, 239, 386, 96, 47},
                            {0.5, 106, 229, 305, 410, 239, 451, 33, 68}};

// The upper left corner stays at (1, 18) for every ratio, so it is not part of Layout.
void expectLayout(const PanelLayout& p, const Layout& e) {
  EXPECT_EQ(p.x0, 1);
  EXPECT_EQ(p.y0, 18);
  EXPECT_EQ(p.xL, e.xL);
  EXPECT_EQ(p.yT, e.yT);
  EXPECT_EQ(p.xM, e.xM);
  EXPECT_EQ(p.xR, e.xR);
  EXPECT_EQ(p.yM, e.yM);
  EXPECT_EQ(p.yB, e.yB);
  EXPECT_EQ(p.nx, e.nx);
  EXPECT_EQ(p.ny, e.ny);
}

TEST(FieldPanels, LayoutOfThe640x480Screen) {
  for (const Layout& e : kExamples) {
    SCOPED_TRACE(e.extra1);
    const PanelLayout p = layoutFieldPanels(639, 479, 10000, 10000, e.extra1);
    expectLayout(p, e);
    EXPECT_FALSE(p.squareFallback);
  }
}

TEST(FieldPanels, UnusableRatioFallsBackToSquarePanels) {
  // 0 and below would divide by zero; very wide or very tall panels leave 1 cell or fewer.
  for (double extra1 : {0.0, -1.0, 1e6, 1e-6, 1e300}) {
    SCOPED_TRACE(extra1);
    const PanelLayout p = layoutFieldPanels(639, 479, 10000, 10000, extra1);
    expectLayout(p, kSquare);
    // The numbers alone cannot show a fallback, since a true ratio of 1 gives the same layout; the
    // flag tells them apart.
    EXPECT_TRUE(p.squareFallback);
  }
}

// A 3 x 3 temperature block of 1000 everywhere (all cells hot) into slot 1, a typed caption
// of one full block glyph; the other captions set beforehand for slots never used.
std::string hotFile(const std::string& extra1) {
  return header(3, 3, extra1) + recordStart("0.5") +
         block('3', {"1000 1000 1000", "1000 1000 1000", "1000 1000 1000"});
}
// The \xDB before the line end is the caption of slot 1; the two after it are the typed keys that
// appear at the bottom left of the picture.
std::string slotOneScript() {
  return keys({"#13", "1", "x"}) + "\xDB\r\n" + keys({"#13", "\xDB", "\xDB", "#13", "#27"});
}

TEST(FieldPanels, PictureOnTheFramebuffer) {
  for (const Layout& e : kExamples) {
    SCOPED_TRACE(e.extra1);
    FieldRun run;
    for (auto& caption : run.state.fields.fieldCaptions) caption = "\xDB";
    char extra[16];
    // One decimal is enough for 1, 2 and 0.5. A finer ratio would be rounded in the file and no
    // longer match its Layout row.
    std::snprintf(extra, sizeof extra, "%.1f", e.extra1);
    ASSERT_TRUE(run.run(hotFile(extra), slotOneScript()));
    ASSERT_FALSE(run.picture.pixels.empty());
    const PictureCapture& pic = run.picture;
    const int x0 = 1, y0 = 18;
    struct Panel {
      int left, top, right, bottom;
    };
    // Slot order: upper left, upper right, lower left, lower right. The check of unused slots
    // relies on slot 1 being first.
    const Panel panels[4] = {{x0, y0, e.xL, e.yT},
                             {e.xM, y0, e.xR, e.yT},
                             {x0, e.yM, e.xL, e.yB},
                             {e.xM, e.yM, e.xR, e.yB}};
    for (const Panel& p : panels) {
      for (auto [x, y] : {std::pair{p.left, p.top},
                          {p.right, p.top},
                          {p.right, p.bottom},
                          {p.left, p.bottom},
                          {(p.left + p.right) / 2, p.top},
                          {p.left, (p.top + p.bottom) / 2}})
        EXPECT_EQ(pic.at(x, y), kFrame) << x << "," << y;
      EXPECT_EQ(pic.at(p.right + 1, p.top), kBackground);
      EXPECT_EQ(pic.at(p.right, p.top - 1), kBackground);
    }
    // Slot 1: the first cell's centre 5 pixels in, nx by ny cells 3 pixels apart.
    const int lastX = x0 + 5 + 3 * (e.nx - 1), lastY = y0 + 5 + 3 * (e.ny - 1);
    EXPECT_EQ(pic.at(x0 + 5, y0 + 5), kHot);
    EXPECT_EQ(pic.at(x0 + 4, y0 + 4), kHot);
    // The first cell covers x 5 to 7, which leaves a background gap between it and the frame at x
    // = 1.
    EXPECT_EQ(pic.at(x0 + 3, y0 + 3), kBackground);
    EXPECT_EQ(pic.at(lastX + 1, lastY + 1), kHot);
    EXPECT_EQ(pic.at(lastX + 2, lastY + 2), kBackground);
    // Unused slots leave their frames empty.
    for (int s = 1; s < 4; ++s)
      EXPECT_EQ(pic.at(panels[s].left + 5, panels[s].top + 5), kBackground);
    // Captions above the upper and under the lower panels, also for unused slots.
    for (auto [x, y] : {std::pair{x0, 1}, {e.xM, 1}, {x0, e.yB + 1}, {e.xM, e.yB + 1}}) {
      EXPECT_EQ(pic.at(x, y), kSymbol) << x << "," << y;
      // A full block glyph fills 8 x 8 pixels, so offset 7 is still ink and offset 8 is
      // background.
      EXPECT_EQ(pic.at(x + 7, y + 7), kSymbol) << x << "," << y;
      EXPECT_EQ(pic.at(x + 8, y), kBackground) << x << "," << y;
    }
    // Two typed keys run on to the right from (1, maxY - 10).
    EXPECT_EQ(pic.at(1, 469), kSymbol);
    // Two glyphs cover x 1 to 16 and y 469 to 476, as maxY is 479.
    EXPECT_EQ(pic.at(16, 476), kSymbol);
    EXPECT_EQ(pic.at(17, 469), kBackground);
    EXPECT_EQ(pic.at(1, 468), kBackground);
    // Graphics mode is closed by now, which is why the checks above read the captured copy and not
    // the live screen.
    EXPECT_FALSE(run.tm.machine.graphics.active());
  }
}

// Takes the fallback through the whole driver: a ratio of 0.0 in the file must give the corners of
// kSquare and a last hot cell centred on (207, 224).
TEST(FieldPanels, ZeroRatioDrawsSquarePanels) {
  FieldRun run;
  ASSERT_TRUE(run.run(hotFile("0.0"), slotOneScript()));
  ASSERT_FALSE(run.picture.pixels.empty());
  EXPECT_EQ(run.picture.at(212, 229), kFrame);
  EXPECT_EQ(run.picture.at(516, 451), kFrame);
  EXPECT_EQ(run.picture.at(6 + 3 * 67, 23 + 3 * 67), kHot);
}

}  // namespace
