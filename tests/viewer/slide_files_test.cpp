// Slide bitmaps and caption texts drawn on the graphics screen.
#include "viewer/slide_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "platform/run_time_stop.h"
#include "support/test_machine.h"
#include "viewer/viewer_fixture.h"

namespace {

using testing_support::TestMachine;
using viewer_testing::slideFile;

constexpr int kInk = 4, kPaper = 7;

struct GraphicsMachine : TestMachine {
  explicit GraphicsMachine(std::string keys = {}) : TestMachine(std::move(keys)) {
    std::int16_t driver = 0, mode = 0;
    machine.graphics.InitGraph(driver, mode, "");
  }
  // One screen row from x as '#' ink, '.' paper, ' ' undrawn, '?' anything else.
  std::string row(int x, int y, int length) const {
    std::string s;
    for (int i = 0; i < length; ++i) {
      const int c = machine.graphics.GetPixel(x + i, y);
      s += c == kInk ? '#' : c == kPaper ? '.' : c == 0 ? ' ' : '?';
    }
    return s;
  }
};

struct BitmapCase {
  const char* name;
  std::uint16_t maxColumn, maxRow;
  std::vector<std::uint16_t> words;
  int x, y;
  // Rows from (x - 1, y - 1): one undrawn pixel on each side shows where the slide ends.
  std::vector<std::string> expected;
};

// Names the case in failure messages instead of its bytes.
void PrintTo(const BitmapCase& c, std::ostream* out) {
  *out << c.name;
}

class SlideBitmap : public testing::TestWithParam<BitmapCase> {};

TEST_P(SlideBitmap, DrawsBitsLeftToRightAndWholeLastWords) {
  const BitmapCase& c = GetParam();
  GraphicsMachine m;
  m.folder.write("P11", slideFile(c.maxColumn, c.maxRow, c.words));
  SlideGeometry geometry;
  drawSlide(m.machine, "P11", c.x, c.y, kInk, kPaper, geometry);
  EXPECT_EQ(geometry.maxColumn, c.maxColumn);
  EXPECT_EQ(geometry.maxRow, static_cast<std::int16_t>(c.maxRow));
  const int width = static_cast<int>(c.expected[0].size());
  for (std::size_t r = 0; r < c.expected.size(); ++r)
    EXPECT_EQ(m.row(c.x - 1, c.y - 1 + static_cast<int>(r), width), c.expected[r]) << "row " << r;
}

const std::string kBlank18(18, ' ');
const std::string kBlank34(34, ' ');

INSTANTIATE_TEST_SUITE_P(
    Widths, SlideBitmap,
    testing::Values(
        // maxColumn 15: one word per row; bit 0 is the leftmost pixel.
        BitmapCase{"OneWord", 15, 0, {0x8003}, 5, 5, {kBlank18, " ##.............# ", kBlank18}},
        // maxColumn 16: two words, and all 32 pixels of them are drawn.
        BitmapCase{"TwoWordsAllBitsDrawn",
                   16,
                   0,
                   {0x0001, 0x8000},
                   5,
                   5,
                   {kBlank34, " #..............................# ", kBlank34}},
        // maxRow 0 draws one row; the words after it are not a second row.
        BitmapCase{"WordsAfterLastRowIgnored",
                   15,
                   0,
                   {0x0001, 0xFFFF, 0xFFFF},
                   5,
                   5,
                   {kBlank18, " #............... ", kBlank18}},
        BitmapCase{"TwoRowsTopFirst",
                   15,
                   1,
                   {0x0001, 0x0002},
                   5,
                   5,
                   {kBlank18, " #............... ", " .#.............. ", kBlank18}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SlideBitmap, ClipsAtTheScreenEdgesWithoutWrapping) {
  GraphicsMachine m;
  m.folder.write("P11", slideFile(31, 1, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
  SlideGeometry geometry;
  drawSlide(m.machine, "P11", 630, 478, kInk, kPaper, geometry);
  EXPECT_EQ(m.row(630, 478, 10), "##########");
  EXPECT_EQ(m.row(630, 479, 10), "##########");
  // A flat framebuffer would carry the rest of row 478 into the start of row 479.
  EXPECT_EQ(m.row(0, 479, 22), std::string(22, ' '));
  EXPECT_EQ(m.row(0, 0, 22), std::string(22, ' '));
}

TEST(SlideBitmap, ShortOrEmptyFileStopsWithError100) {
  for (const std::string& bytes : {std::string(), slideFile(15, 0, {}).substr(0, 3),
                                   slideFile(15, 2, {0x0001, 0x0001}), slideFile(31, 0, {1})}) {
    GraphicsMachine m;
    m.folder.write("P11", bytes);
    SlideGeometry geometry;
    try {
      drawSlide(m.machine, "P11", 0, 0, kInk, kPaper, geometry);
      ADD_FAILURE() << "no stop for " << bytes.size() << " bytes";
    } catch (const dos::RunTimeStop& stop) {
      EXPECT_EQ(stop.code(), 100);
      EXPECT_EQ(stop.line(), "Runtime error 100");
    }
  }
}

TEST(SlideBitmap, MissingFileReportsWaitsAndLeavesTheKeyAndGeometry) {
  GraphicsMachine m("x");
  SlideGeometry geometry{299, 3};
  drawSlide(m.machine, "P12", 0, 0, kInk, kPaper, geometry);
  EXPECT_EQ(testing_support::screenText(m.machine.console, 1, 1, 32),
            "Ошибка   2 Нажмите любую клавишу");
  EXPECT_EQ(m.machine.console.cursorRow(), 2);
  EXPECT_EQ(geometry.maxColumn, 299);
  EXPECT_EQ(geometry.maxRow, 3);
  ASSERT_EQ(m.log.waits.size(), 1u);
  EXPECT_EQ(m.machine.keyboard.readKey(), 'x');
}

// Caption lines drawn with a full block at the start: its 16 x 16 cell shows where a line is.
class Caption : public testing::Test {
 protected:
  Caption() {
    m.machine.graphics.SetTextStyle(dos::DefaultFont, dos::HorizDir, 2);
    m.machine.graphics.SetColor(15);
  }
  bool blockAt(int x, int y) const {
    for (int dy = 0; dy < 16; ++dy)
      for (int dx = 0; dx < 16; ++dx)
        if (m.machine.graphics.GetPixel(x + dx, y + dy) != 15) return false;
    return true;
  }
  bool nothingDrawn() const {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (m.machine.graphics.GetPixel(x, y) != 0) return false;
    return true;
  }
  GraphicsMachine m;
  const std::string block = "\xDB";
};

TEST_F(Caption, LinesStartAtMaxYMinus220And22Apart) {
  m.folder.write("TT1", block + "\r\n" + block + "\r\n" + block);
  drawCaption(m.machine, "TT1", 20);
  EXPECT_TRUE(blockAt(20, 259));
  EXPECT_TRUE(blockAt(20, 281));
  EXPECT_TRUE(blockAt(20, 303));
  EXPECT_EQ(m.machine.graphics.GetPixel(19, 259), 0);
  EXPECT_EQ(m.machine.graphics.GetPixel(20, 258), 0);
}

TEST_F(Caption, LongLineKeepsItsFirst60AndDropsTheRest) {
  // A 70-character line: if its last 10 characters became a line of their own, the second
  // line would start with 'x' instead of the block.
  m.folder.write("TT1", std::string(60, 'x') + std::string(10, 'x') + "\r\n" + block + "\r\n");
  drawCaption(m.machine, "TT1", 0);
  EXPECT_TRUE(blockAt(0, 281));
  EXPECT_FALSE(blockAt(0, 259));
  EXPECT_FALSE(blockAt(0, 303));
}

TEST_F(Caption, EmptyFileDrawsNothingAndCharacter26EndsTheText) {
  m.folder.write("TT1", "");
  drawCaption(m.machine, "TT1", 0);
  EXPECT_TRUE(nothingDrawn());
  m.folder.write("TT2", "\x1A" + block + "\r\n");
  drawCaption(m.machine, "TT2", 0);
  EXPECT_TRUE(nothingDrawn());
}

TEST_F(Caption, MissingFileStopsWithError2) {
  try {
    drawCaption(m.machine, "TT1", 0);
    ADD_FAILURE() << "no stop";
  } catch (const dos::RunTimeStop& stop) {
    EXPECT_EQ(stop.line(), "Runtime error 002");
    EXPECT_EQ(stop.code(), 2);
    ASSERT_TRUE(stop.unusableFile());
    EXPECT_EQ(stop.unusableFile()->name, "TT1");
    EXPECT_EQ(stop.unusableFile()->folder, std::filesystem::canonical(m.folder.path()).string());
  }
}

TEST(SlideNames, DecimalWithoutPadding) {
  EXPECT_EQ(slideName(1, 1), "P11");
  EXPECT_EQ(slideName(7, 8), "P78");
  EXPECT_EQ(captionName(7), "TT7");
}

}  // namespace
