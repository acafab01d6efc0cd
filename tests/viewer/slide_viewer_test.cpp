// The slide viewer run whole: title screen, topic menu, slide pairs and the three builds.
#include "viewer/slide_viewer.h"

#include <gtest/gtest.h>

#include "platform/code_page_866.h"
#include "viewer/viewer_fixture.h"

namespace {

using testing_support::dosText;
using testing_support::screenText;
using viewer_testing::galleryWord;
using viewer_testing::Shot;
using viewer_testing::slideFile;
using viewer_testing::ViewerRun;

const std::string kUp("\0H", 2), kDown("\0P", 2);
constexpr char kEsc = '\x1b', kEnter = '\r';

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// The left and right slide words of a pair shot of the gallery (all slides 16 pixels wide, so
// the right one stands at x = 15 + 15).
std::pair<int, int> pairShown(const Shot& shot, int leftInk, int rightInk) {
  return {shot.wordAt(1, 1, leftInk), shot.wordAt(30, 1, rightInk)};
}

TEST(ViewerTitle, FramedTitleCreditExitHintAndTopicsInTheirColours) {
  ViewerRun r(std::string(1, kEsc));
  ASSERT_EQ(r.run(), 0);
  const dos::Console& c = r.tm.machine.console;
  EXPECT_EQ(screenText(c, 1, 1, 2), "╔═");
  EXPECT_EQ(screenText(c, 79, 1, 2), "═╗");
  EXPECT_EQ(screenText(c, 1, 23, 1), "║");
  EXPECT_EQ(screenText(c, 80, 23, 1), "║");
  EXPECT_EQ(screenText(c, 1, 24, 2), "╚═");
  EXPECT_EQ(screenText(c, 79, 24, 2), "═╝");
  EXPECT_EQ(screenText(c, 24, 3, 27),
            " "
            " F L O W   G A L L E R Y "
            " ");
  EXPECT_EQ(screenText(c, 32, 22, 12), "<ESC> - Exit");
  EXPECT_EQ(c.cell(25, 3).color, 10);
  EXPECT_EQ(c.cell(1, 1).color, 10);
  EXPECT_EQ(c.cell(32, 22).color, 12);
  EXPECT_EQ(c.cell(20, 5).color, 12);
  EXPECT_NE(c.cell(20, 5).ch, ' ');
  EXPECT_EQ(c.cell(19, 5).ch, ' ');
  EXPECT_EQ(c.cell(40, 15).background, 1);
  // The topics at column 11; the first is highlighted, the others yellow on blue.
  EXPECT_EQ(screenText(c, 10, 7, 65),
            " │ Natural convection in vessel .............................. │ ");
  EXPECT_EQ(screenText(c, 11, 13, 63),
            "│ Interection of body with uncompressible liquid ............ │");
  EXPECT_EQ(c.cell(11, 7).color, 1);
  EXPECT_EQ(c.cell(73, 7).background, 7);
  EXPECT_EQ(c.cell(74, 7).background, 1);
  EXPECT_EQ(c.cell(11, 8).color, 14);
  EXPECT_EQ(c.cell(11, 8).background, 1);
}

TEST(ViewerTitle, RussianTitlesAreStoredWithCyrillicLettersAndBoxLines) {
  // The bytes themselves: a Latin look-alike or a different bar would still look right.
  const ViewerBuild b = viewerBuild('b');
  const std::string first = dosText("│ Естественная конвекция в емкости ...................... │");
  EXPECT_EQ(b.topicTitles[0], first);
  EXPECT_EQ(static_cast<unsigned char>(first[0]), 179);
  EXPECT_EQ(static_cast<unsigned char>(first[2]), 0x85);  // Cyrillic Е
  for (const auto& title : b.topicTitles) EXPECT_EQ(title.size(), 59u);
  for (const auto& title : viewerBuild('a').topicTitles) EXPECT_EQ(title.size(), 63u);
}

TEST(ViewerTitle, ArrowsMoveTheHighlightWithWrapAndOtherKeysAreIgnored) {
  // Plain "H" and "P", an unknown extended key, and an extended key whose second code is
  // Esc or Enter change nothing.
  ViewerRun r(kUp + kDown + kDown + "HP x" + std::string("\0\x1b", 2) + std::string("\0\r", 2) +
              std::string("\0M", 2) + kUp + kUp + kEsc);
  r.writeGallery();
  ASSERT_EQ(r.run(), 0);
  std::vector<int> rows;
  for (const Shot& s : r.recorder.shots) {
    ASSERT_FALSE(s.graphics);
    if (rows.empty() || rows.back() != s.highlightedRow()) rows.push_back(s.highlightedRow());
  }
  EXPECT_EQ(rows, (std::vector<int>{7, 13, 7, 8, 7, 13}));
}

TEST(ViewerTopic, CaptionKeyHintAndOnePairPerKeyUntilEsc) {
  ViewerRun r(std::string{kEnter, ' ', kEsc, kEsc});
  r.writeGallery();
  r.write("TT1", "\xDB\r\n");
  ASSERT_EQ(r.run(), 0);
  const auto shots = r.recorder.graphicsShots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(pairShown(shots[0], 12, 2), std::make_pair(galleryWord(1, 1), galleryWord(1, 2)));
  EXPECT_EQ(pairShown(shots[1], 12, 2), std::make_pair(galleryWord(1, 3), galleryWord(1, 4)));
  const Shot& s = shots[0];
  EXPECT_EQ(s.backgroundColor, 1);
  EXPECT_EQ(s.pixel(0, 259), 15);  // caption at captionX 0, y = 479 - 220
  EXPECT_EQ(s.pixel(15, 274), 15);
  // The key hint in light red at (50, 459), size 2: 31 characters of 16 pixels.
  int hint = 0;
  for (int y = 459; y < 475; ++y)
    for (int x = 0; x < 640; ++x) {
      const int p = s.pixel(x, y);
      if (p == 12) ++hint;
      if (p != 0) {
        EXPECT_EQ(p, 12) << x << "," << y;
        EXPECT_GE(x, 50);
        EXPECT_LT(x, 50 + 31 * 16);
      }
    }
  EXPECT_GT(hint, 0);
  // Back on the title screen, on the same topic.
  EXPECT_FALSE(r.recorder.shots.back().graphics);
  EXPECT_EQ(r.recorder.shots.back().highlightedRow(), 7);
  EXPECT_NE(r.recorder.shots.back().text.find("F L O W"), std::string::npos);
}

TEST(ViewerTopic, AnyKeyAfterTheFourthPairEndsTheDisplay) {
  for (char last : {'a', kEsc, kEnter}) {
    ViewerRun r(std::string{kEnter, ' ', ' ', ' ', last, kEsc});
    r.writeGallery();
    ASSERT_EQ(r.run(), 0) << int(last);
    const auto shots = r.recorder.graphicsShots();
    ASSERT_EQ(shots.size(), 4u) << int(last);
    EXPECT_EQ(pairShown(shots[3], 12, 2), std::make_pair(galleryWord(1, 7), galleryWord(1, 8)));
    EXPECT_FALSE(r.recorder.shots.back().graphics);
  }
}

TEST(ViewerTopic, AnArrowDuringTheSlidesCountsAsTwoKeys) {
  // After the third pair, Up shows the fourth pair (its 0) and ends the display (its 72);
  // the title screen does not see it.
  ViewerRun r(std::string{kEnter, ' ', ' '} + kUp + kEsc);
  r.writeGallery();
  ASSERT_EQ(r.run(), 0);
  // The 72 comes with the same key press as the 0, so the fourth pair is never waited on:
  // three pictures, then the title screen, which reads the Esc.
  const auto shots = r.recorder.graphicsShots();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(pairShown(shots[2], 12, 2), std::make_pair(galleryWord(1, 5), galleryWord(1, 6)));
  EXPECT_EQ(r.recorder.shots.back().highlightedRow(), 7);
}

TEST(ViewerTopic, RightSlideStandsByTheLeftSlidesMaxColumn) {
  ViewerRun r(std::string{kEnter, kEsc, kEsc});
  r.writeGallery();
  r.write("P11", slideFile(299, 0, std::vector<std::uint16_t>(19, 0xFFFF)));
  r.write("P12", slideFile(15, 0, {0x0001}));
  ASSERT_EQ(r.run(), 0);
  const Shot s = r.recorder.graphicsShots().at(0);
  EXPECT_EQ(s.pixel(304, 1), 12);  // 19 words: x 1 to 304
  EXPECT_EQ(s.pixel(305, 1), 0);
  EXPECT_EQ(s.pixel(313, 1), 0);
  EXPECT_EQ(s.pixel(314, 1), 2);
  EXPECT_EQ(s.pixel(315, 1), 15);
}

TEST(ViewerTopic, MissingLeftSlideReportsAndTheKeyGoesToTheSequence) {
  // P11 is missing: the right slide stands by the geometry's start (x = 15), and the key that
  // ends the wait ("n") moves on to the second pair.
  ViewerRun r(std::string{kEnter, 'n', kEsc, kEsc});
  r.writeGallery();
  std::filesystem::remove(r.tm.folder.path() / "P11");
  r.write("P12", slideFile(15, 1, {0x0001, 0xFFFF}));
  ASSERT_EQ(r.run(), 0);
  const auto shots = r.recorder.graphicsShots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].kind, dos::WaitKind::Keyboard);
  EXPECT_NE(shots[0].text.find("Ошибка   2 Нажмите любую клавишу"), std::string::npos);
  EXPECT_EQ(pairShown(shots[1], 12, 2), std::make_pair(galleryWord(1, 3), galleryWord(1, 4)));
  EXPECT_EQ(shots[1].pixel(14, 2), 0);
  EXPECT_EQ(shots[1].pixel(15, 2), 2);
  EXPECT_EQ(shots[1].pixel(30, 2), 2);
}

TEST(ViewerTopic, TopicSevenGreenSlidesAndRedPaperForTheFourthRightSlide) {
  ViewerRun r(kUp + std::string{kEnter, ' ', ' ', ' ', kEsc, kEsc});
  r.writeGallery();
  ASSERT_EQ(r.run(), 0);
  const auto shots = r.recorder.graphicsShots();
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(pairShown(shots[0], 15, 15), std::make_pair(galleryWord(7, 1), galleryWord(7, 2)));
  // Bit 15 of every gallery word is clear: paper.
  for (int pair = 0; pair < 3; ++pair) EXPECT_EQ(shots[pair].pixel(30 + 15, 1), 2) << pair;
  EXPECT_EQ(shots[3].pixel(1 + 15, 1), 2);
  EXPECT_EQ(shots[3].pixel(30 + 15, 1), 12);
}

TEST(ViewerTopic, GraphicsStartFailureReportsAndLeavesTheKeyForTheTitle) {
  // Enter fails, its wait's Enter is read by the title and fails again; Esc then ends.
  ViewerRun r(std::string{kEnter, kEnter, kEsc}, 'a', false);
  r.writeGallery();
  ASSERT_EQ(r.run(), 0);
  int reports = 0;
  for (const Shot& s : r.recorder.shots) {
    EXPECT_FALSE(s.graphics);
    if (s.text.find("Не могу перейти в графический режим! Press any key") != std::string::npos)
      ++reports;
  }
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(r.recorder.shots.size(), 3u);
  // The title is drawn again after the report.
  EXPECT_EQ(r.tm.machine.console.cell(1, 8).ch, 186);
}

TEST(ViewerTopic, UnreadableFilesStopTheProgram) {
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;
    bool remove;  // the file is removed instead
    int code;
    const char* line;
  };
  const Case cases[] = {
      {"short slide", "P12", slideFile(15, 3, {1, 1}), false, 100, "Runtime error 100"},
      {"empty slide", "P11", "", false, 100, "Runtime error 100"},
      {"missing caption", "TT1", "", true, 2, "Runtime error 002"},
  };
  for (const Case& c : cases) {
    ViewerRun r(std::string{kEnter, ' ', kEsc, kEsc});
    r.writeGallery();
    if (c.remove)
      std::filesystem::remove(r.tm.folder.path() / c.file);
    else
      r.write(c.file, c.bytes);
    EXPECT_EQ(r.run(), c.code) << c.what;
    EXPECT_EQ(r.stopLine, c.line) << c.what;
    EXPECT_TRUE(r.recorder.graphicsShots().empty()) << c.what;
  }
}

// The three builds side by side.
struct BuildCase {
  char variant;
  const char* firstTitle;
  std::string_view driverDirectory;
  int captionX;
  int rowAfterTopic5;
  int topic6RightInk, topic6RightPaper;
};

TEST(ViewerBuilds, DifferOnlyInTheirBuildSettings) {
  const BuildCase cases[] = {
      {'a', "│ Natural convection in vessel .............................. │", "f:\\lenz\\", 0, 11,
       2, 15},
      {'b', "│ Естественная конвекция в емкости ...................... │", "f:\\lenz\\", 20, 11, 2,
       15},
      {'c', "│ Естественная конвекция в емкости ...................... │", "", 20, 7, 4, 7},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.variant);
    EXPECT_EQ(viewerBuild(c.variant).driverDirectory, c.driverDirectory);
    {
      // Topic 5, then back to the title screen.
      ViewerRun r(repeat(kDown, 4) + std::string{kEnter, kEsc, kEsc}, c.variant);
      r.writeGallery();
      r.write("TT5", "\xDB\r\n");
      ASSERT_EQ(r.run(), 0);
      const Shot& title = r.recorder.shots.front();
      const int width = static_cast<int>(dosText(c.firstTitle).size());
      EXPECT_EQ(screenText(r.tm.machine.console, 11, 7, width + 1),
                c.firstTitle + std::string(" "));
      EXPECT_EQ(title.highlightedRow(), 7);
      const Shot topic = r.recorder.graphicsShots().at(0);
      EXPECT_EQ(topic.pixel(c.captionX, 259), 15);
      if (c.captionX > 0) {
        EXPECT_EQ(topic.pixel(c.captionX - 1, 259), 0);
      }
      EXPECT_EQ(pairShown(topic, 12, 3), std::make_pair(galleryWord(5, 1), galleryWord(5, 2)));
      EXPECT_EQ(r.recorder.shots.back().highlightedRow(), c.rowAfterTopic5);
    }
    {
      ViewerRun r(repeat(kDown, 5) + std::string{kEnter, kEsc, kEsc}, c.variant);
      r.writeGallery();
      ASSERT_EQ(r.run(), 0);
      const Shot topic = r.recorder.graphicsShots().at(0);
      EXPECT_EQ(pairShown(topic, 12, c.topic6RightInk),
                std::make_pair(galleryWord(6, 1), galleryWord(6, 2)));
      EXPECT_EQ(topic.pixel(30 + 15, 1), c.topic6RightPaper);
    }
  }
}

TEST(ViewerBuilds, TopicColoursOfTheOtherTopics) {
  const ViewerBuild a = viewerBuild('a');
  const int rightInk[] = {2, 2, 3, 2, 3, 2};
  for (int t = 1; t <= 6; ++t) {
    const TopicColors c = topicColors(a, t);
    EXPECT_EQ(c.leftInk, 12);
    EXPECT_EQ(c.leftPaper, 15);
    EXPECT_EQ(c.rightInk, rightInk[t - 1]) << t;
    EXPECT_EQ(c.rightPaper, 15);
  }
}

TEST(Viewer, InputEndingOnTheTitleScreenStopsWithStatus1) {
  ViewerRun r(kDown);
  EXPECT_EQ(r.run(), 1);
  EXPECT_FALSE(r.stopLine.empty());
}

}  // namespace
