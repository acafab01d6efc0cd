#include "shell/file_chooser.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/code_page_866.h"
#include "shell/shell_run.h"
#include "shell/text_file_viewer.h"

namespace {

using namespace shell_test;
using testing_support::screenText;
namespace fs = std::filesystem;

const std::string kHint1 = "  Клавишами управления курсора   ";
const std::string kNotAll = " Hе все файлы в окне !!!";
const std::string kNotFound = " Файл не найден! Нажмите любую клавишу";

void makeFolder(const KestrelRun& run, const std::string& relative) {
  fs::create_directories(run.folder().path() / relative);
}

// The text of grid cell (row, column) on a screen whose grid starts at topRow.
std::string cellAt(const dos::Console& screen, int row, int column, int topRow = 5) {
  return screenText(screen, (column - 1) * 13 + 1, topRow + row - 1, 13);
}

std::string header(const dos::Console& screen) {
  return testing_support::screenRow(screen, 1);
}
std::string headerOf(const std::string& pattern) {
  return (std::string(10, ' ') + pattern + std::string(80, ' ')).substr(0, 80);
}

TEST(FileChooser, ListsTheGridWithDirectoriesAndCursorInTheirColours) {
  KestrelRun run(repeat(kRight, 3) + kEnter);
  run.console().setBackground(1);  // the menu's colours, as the menu leaves them
  run.console().setTextColor(15);
  run.folder().write("a.dat", "1");
  run.folder().write("B.TXT", "2");
  run.folder().write(".profile", "3");
  run.folder().write("sub/x.dat", "4");
  makeFolder(run, ".hid");
  chooseCurrentFile(run.k);

  const dos::Console& first = run.tm.log.screens.at(0);
  EXPECT_EQ(header(first), headerOf("*.*"));
  EXPECT_EQ(screenText(first, 1, 2, 33), kHint1);
  EXPECT_EQ(screenText(first, 1, 3, 33), "  пометьте нужный файл           ");
  EXPECT_EQ(screenText(first, 1, 4, 33), "  и нажмите ENTER                ");
  // "." and ".." first, then the names without regard to case; right-aligned in 13 columns.
  const char* expected[] = {".", "..", ".hid", ".profile", "a.dat", "B.TXT", "sub"};
  for (int n = 0; n < 7; ++n) {
    const std::string name = expected[n];
    EXPECT_EQ(cellAt(first, n / 5 + 1, n % 5 + 1), std::string(13 - name.size(), ' ') + name);
  }
  EXPECT_EQ(run.state.chooser.chooserTopRow, 5);
  EXPECT_EQ(run.state.chooser.chooserEntryCount, 7);
  const struct {
    int column, row, color, background;
  } cells[] = {
      {13, 5, 8, 7},   // "." under the cursor: inverse highlight on the inverse background
      {1, 5, 8, 7},    // the whole cell, blanks included
      {26, 5, 7, 1},   // "..": directory in menuHighlight
      {39, 5, 15, 1},  // ".hid" is hidden as well as a directory: not entered, a file
      {65, 5, 15, 1},  // "a.dat"
      {13, 6, 15, 1},  // "B.TXT"
      {26, 6, 7, 1},   // "sub"
      {27, 6, 15, 1},  // past the last entry: the cleared screen
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
    EXPECT_EQ(first.cell(c.column, c.row).color, c.color);
    EXPECT_EQ(first.cell(c.column, c.row).background, c.background);
  }
  // After three Right: "." back in plain colours, the cursor on ".profile".
  const dos::Console& moved = run.tm.log.screens.back();
  EXPECT_EQ(moved.cell(13, 5).color, 7);
  EXPECT_EQ(moved.cell(13, 5).background, 1);
  EXPECT_EQ(moved.cell(52, 5).color, 14);
  EXPECT_EQ(moved.cell(40, 5).background, 7);
  EXPECT_EQ(run.state.display.sf, ".profile");
  EXPECT_EQ(run.state.chooser.subdirPath, "");
  EXPECT_EQ(run.state.chooser.chooserColumn, 4);
  EXPECT_TRUE(run.scriptUsedUp());
}

TEST(FileChooser, WalksIntoASubdirectoryAndBackUpThroughDotDot) {
  // Down to "sub" (row 2, column 1), Enter; Right to "..", Enter; Down to an empty cell, Left
  // to "sub", Enter; Right twice to "x.dat", Enter.
  KestrelRun run(kDown + kEnter + kRight + kEnter + kDown + kLeft + kEnter + kRight + kRight +
                 kEnter);
  for (const char* name : {"a", "b", "c"}) run.folder().write(name, "");
  run.folder().write("sub/x.dat", "x");
  run.folder().write("sub/y.dat", "y");
  chooseCurrentFile(run.k);
  const auto& s = run.tm.log.screens;
  ASSERT_EQ(s.size(), 16u);
  EXPECT_EQ(cellAt(s[0], 2, 1), "          sub");
  // In "sub" the cursor left on entry 6 of a listing of 4 goes back to row 1, column 1.
  EXPECT_EQ(header(s[3]), headerOf("sub\\*.*"));
  EXPECT_EQ(s[3].cell(13, 5).background, 7);
  EXPECT_EQ(cellAt(s[3], 1, 3), "        x.dat");
  // Row 1, column 2 is the way up: the top listing again, the cursor kept on "..".
  EXPECT_EQ(header(s[6]), headerOf("*.*"));
  EXPECT_EQ(s[6].cell(26, 5).background, 7);
  // Down onto the empty cell under "..": 13 blanks in the cursor colours.
  EXPECT_EQ(cellAt(s[8], 2, 2), std::string(13, ' '));
  EXPECT_EQ(s[8].cell(14, 6).background, 7);
  EXPECT_EQ(header(s[11]), headerOf("sub\\*.*"));
  EXPECT_EQ(run.state.display.sf, "x.dat");
  EXPECT_EQ(run.state.chooser.subdirPath, "sub\\");
  EXPECT_EQ(currentFilePath(run.state), "sub\\x.dat");
  EXPECT_EQ(run.state.display.sd, "");
  EXPECT_EQ(run.state.display.sc, "*.*");
}

TEST(FileChooser, CursorStopsAtTopAndBottomAndWrapsInItsRow) {
  // Up on row 1 stays; 16 Down stop on row 15; Left on column 1 goes to 5, Right on 5 to 1,
  // Left again to 5; Enter on that empty cell ends with an empty file.
  KestrelRun run(kUp + repeat(kDown, 16) + kLeft + kRight + kLeft + kEnter);
  run.state.display.sf = "old.dat";
  chooseCurrentFile(run.k);
  const auto& s = run.tm.log.screens;
  const ChooserState& c = run.state.chooser;
  EXPECT_EQ(c.chooserRow, 15);
  EXPECT_EQ(c.chooserColumn, 5);
  ASSERT_EQ(s.size(), 41u);
  EXPECT_EQ(s[2].cell(1, 5).background, 7);     // after Up: still on row 1
  EXPECT_EQ(s[34].cell(1, 19).background, 7);   // after 16 Down: row 15 (screen row 19)
  EXPECT_EQ(s[36].cell(53, 19).background, 7);  // Left: column 5
  EXPECT_EQ(s[38].cell(1, 19).background, 7);   // Right: column 1
  EXPECT_EQ(s[38].cell(53, 19).background, 1);
  EXPECT_EQ(run.console().cell(65, 19).background, 7);
  EXPECT_EQ(run.state.display.sf, "");
}

TEST(FileChooser, CursorIsKeptBetweenVisitsAndResetWhenTheListingIsShorter) {
  KestrelRun run(kEnter + kRight + kRight + kEnter);
  for (int i = 0; i < 13; ++i) run.folder().write("f" + std::to_string(10 + i), "");
  run.folder().write("few/only.txt", "");
  run.state.chooser.chooserRow = 3;
  run.state.chooser.chooserColumn = 2;
  run.state.display.sc = "f*";
  chooseCurrentFile(run.k);  // 13 entries: entry 12 is there
  EXPECT_EQ(run.state.display.sf, "f21");
  EXPECT_EQ(run.tm.log.screens[0].cell(26, 7).background, 7);

  run.state.display.sd = "few\\";
  run.state.display.sc = "*.*";
  chooseCurrentFile(run.k);  // ".", "..", "only.txt": back to row 1, column 1
  EXPECT_EQ(run.tm.log.screens[1].cell(1, 5).background, 7);
  EXPECT_EQ(run.state.display.sf, "only.txt");
  EXPECT_EQ(currentFilePath(run.state), "few\\only.txt");
}

TEST(FileChooser, NoMatchSaysSoTakesOnePauseAndEmptiesTheFile) {
  for (const char* sd : {"", "nofolder\\"}) {
    KestrelRun run(pauseLine() + key('q'));
    run.folder().write("a.dat", "");
    run.state.display.sd = sd;
    run.state.display.sc = "*.xyz";
    run.state.display.sf = "old.dat";
    chooseCurrentFile(run.k);
    EXPECT_EQ(header(run.console()), headerOf(std::string(sd) + "*.xyz"));
    EXPECT_EQ(screenText(run.console(), 1, 5, 38), kNotFound);
    EXPECT_EQ(run.state.display.sf, "");
    EXPECT_EQ(run.state.chooser.chooserEntryCount, 0);
    ASSERT_EQ(run.tm.log.waits.size(), 1u);
    EXPECT_EQ(run.tm.log.waits[0].kind, dos::WaitKind::Pause);
    EXPECT_EQ(run.script.readScriptKey(), 'q');
  }
}

TEST(FileChooser, SeventyFiveEntriesOrMoreSayNotAllAreShown) {
  for (int files : {74, 75, 80}) {
    SCOPED_TRACE(files);
    KestrelRun run(repeat(kDown, 14) + kLeft + kEnter);
    for (int i = 0; i < files; ++i) run.folder().write("f" + std::to_string(100 + i) + ".dat", "");
    run.state.display.sc = "*.dat";
    chooseCurrentFile(run.k);
    EXPECT_EQ(run.state.chooser.chooserEntryCount, std::min(files, 75));
    const dos::Console& first = run.tm.log.screens[0];
    if (files >= 75) {
      EXPECT_EQ(screenText(first, 1, 20, 24), kNotAll);
      EXPECT_EQ(first.cell(2, 20).ch, 'H');  // the Latin look-alike, as stored
      EXPECT_EQ(run.state.display.sf, "f174.dat");
    } else {
      EXPECT_EQ(testing_support::screenRow(first, 20), std::string(80, ' '));
      EXPECT_EQ(run.state.display.sf, "");
    }
  }
}

TEST(FileChooser, RowOneColumnTwoIsTheWayUpEvenWhenItIsNoDotDot) {
  // "*.d" matches neither "." nor "..": in "top.d" the directory "b.d" stands in row 1,
  // column 2 and is taken as the way up. An extended key with the code of Enter is Enter.
  KestrelRun run(kEnter + kRight + kEnter + kDown + ext(13));
  makeFolder(run, "top.d/a.d");
  makeFolder(run, "top.d/b.d");
  run.state.display.sc = "*.d";
  chooseCurrentFile(run.k);
  const auto& s = run.tm.log.screens;
  EXPECT_EQ(cellAt(s[0], 1, 1), "        top.d");
  EXPECT_EQ(header(s[1]), headerOf("top.d\\*.d"));
  EXPECT_EQ(cellAt(s[1], 1, 2), "          b.d");
  EXPECT_EQ(header(s[4]), headerOf("*.d"));
  EXPECT_EQ(run.state.chooser.subdirDepth, 0);
  EXPECT_EQ(run.state.display.sf, "");
  EXPECT_TRUE(run.scriptUsedUp());
}

TEST(FileChooser, DotIsEnteredAsAFurtherLevelAndDotDotAtTheTopStaysThere) {
  KestrelRun run(kEnter + kRight + kEnter + kEnter + kDown + kEnter);
  run.folder().write("a.dat", "");
  chooseCurrentFile(run.k);
  const auto& s = run.tm.log.screens;
  EXPECT_EQ(header(s[1]), headerOf(".\\*.*"));
  EXPECT_EQ(cellAt(s[1], 1, 3), "        a.dat");
  EXPECT_EQ(header(s[4]), headerOf("*.*"));
  EXPECT_EQ(header(s[5]), headerOf("*.*"));  // ".." at the top: the same listing again
  EXPECT_EQ(run.state.chooser.subdirDepth, 0);
  EXPECT_EQ(run.state.display.sf, "");
}

// Host names and paths may be longer than DOS's: the cell shows a cut, the file taken is the
// whole name in the whole path, and it is the one that opens.
TEST(FileChooser, LongHostNamesAndDeepPathsOpenTheFileShown) {
  const std::string one = "dir_with_a_rather_long_name_number_one";
  const std::string two = "dir_with_a_rather_long_name_number_two";
  KestrelRun run(kRight + kRight + kEnter + kEnter + kEnter);
  run.folder().write(one + "/" + two + "/a_very_long_result_name.dat", "deep content\r\n");
  // Depth 0: ".", "..", one; depth 1: ".", "..", two; depth 2 (a pattern of 81 characters):
  // ".", "..", the file.
  chooseCurrentFile(run.k);
  const auto& s = run.tm.log.screens;
  EXPECT_EQ(cellAt(s[0], 1, 3), " dir_wi~r_one");
  EXPECT_EQ(header(s[6]).substr(0, 23), "          dir_with_a_ra");
  EXPECT_EQ(cellAt(s[6], 1, 3, 6), " a_very~e.dat");  // the header took two rows
  EXPECT_EQ(run.state.chooser.chooserTopRow, 6);
  EXPECT_EQ(run.state.display.sf, "a_very_long_result_name.dat");
  EXPECT_EQ(run.state.chooser.subdirPath, one + "\\" + two + "\\");

  run.play(kEnter);
  viewCurrentFile(run.k);
  EXPECT_EQ(run.row(4).substr(0, 13), "deep content ");  // below a header of two rows
}

// A DOS name has at most 12 characters, so a cell always keeps a blank on its left: host names
// of 13 and more are shortened to 12 around a "~". Of the control codes, the four the console
// acts on show as "?", the others as their glyphs.
TEST(FileChooser, CellsKeepABlankBetweenNeighbours) {
  const struct {
    std::string name, cell;
  } cases[] = {
      {"a_very_long_file_name.txt", " a_very~e.txt"},
      {"abcdefghi.txt", " abcdef~i.txt"},  // 13: no longer whole
      {"abcdefgh.txt", " abcdefgh.txt"},   // 12: whole
      {"x\x1by.txt", "      x←y.txt"},
      {"bell\a\b\x01.txt", "  bell??☺.txt"},
  };
  for (const auto& c : cases) {
    KestrelRun run(repeat(kRight, 2) + kEnter);
    run.folder().write(c.name, "x\r\n");
    run.folder().write("b.txt", "b\r\n");
    chooseCurrentFile(run.k);
    const dos::Console& grid = run.tm.log.screens[0];
    // ".", "..", then the two names in listing order: the long one is in column 3 or 4.
    const int column = cellAt(grid, 1, 3).ends_with("b.txt") ? 4 : 3;
    EXPECT_EQ(cellAt(grid, 1, column), c.cell) << c.name;
    EXPECT_EQ(cellAt(grid, 1, 7 - column), "        b.txt") << c.name;
  }
}

// Control codes in a typed search pattern show in the header as the console shows them.
TEST(FileChooser, TypedControlCodesInTheHeaderShowAsTheConsoleShowsThem) {
  const struct {
    std::string pattern, shown;
  } cases[] = {
      {"x\x1by*.*", "x←y*.*"},
      {"\x01*.*", "☺*.*"},
      {"\a\b\n\r*.*", "????*.*"},
  };
  for (const auto& c : cases) {
    KestrelRun run(kEnter);
    run.state.display.sc = c.pattern;
    chooseCurrentFile(run.k);
    EXPECT_TRUE(header(run.tm.log.screens[0]).starts_with(std::string(10, ' ') + c.shown + "  "))
        << c.shown;
  }
}

TEST(FileChooser, EntersDeeperThanTenLevels) {
  std::string path;
  for (int level = 0; level < 12; ++level) path += "d/";
  KestrelRun run(kRight + kRight + repeat(kEnter, 13));
  run.folder().write(path + "end.txt", "the bottom\r\n");
  chooseCurrentFile(run.k);
  EXPECT_EQ(run.state.chooser.subdirDepth, 12);
  EXPECT_EQ(run.state.display.sf, "end.txt");
  std::string dosPath;
  for (int level = 0; level < 12; ++level) dosPath += "d\\";
  EXPECT_EQ(currentFilePath(run.state), dosPath + "end.txt");
  run.play(kEnter);
  viewCurrentFile(run.k);
  EXPECT_EQ(run.row(3).substr(0, 11), "the bottom ");
}

TEST(FileChooser, VeryLongPathsKeepTheHeaderWithinTwoRows) {
  const std::string name(38, 'n');
  std::string path;
  for (int level = 0; level < 4; ++level) path += name + "/";
  KestrelRun run(kRight + kRight + repeat(kEnter, 5));
  run.folder().write(path + "last.txt", "text\r\n");
  chooseCurrentFile(run.k);
  const dos::Console& deepest = run.tm.log.screens.back();
  // 4 x 39 + 3 characters: shown as "..." and the tail of 117, which ends in the pattern.
  EXPECT_EQ(header(deepest).substr(0, 13), "          ...");
  EXPECT_EQ(screenText(deepest, 37, 2, 14), "nnnnnnnnnn\\*.*");
  EXPECT_EQ(screenText(deepest, 1, 3, 33), kHint1);
  EXPECT_EQ(run.state.chooser.chooserTopRow, 6);
  EXPECT_EQ(run.state.display.sf, "last.txt");

  // The viewer's header does the same with the path of 164 characters.
  run.play(kEnter);
  viewCurrentFile(run.k);
  EXPECT_EQ(screenText(run.console(), 1, 1, 11), "   Файл ...");
  EXPECT_EQ(screenText(run.console(), 41, 2, 9), "last.txt ");
  EXPECT_EQ(run.row(4).substr(0, 5), "text ");
}

TEST(FileChooser, ControlCharactersInHostNamesDoNotBreakTheGrid) {
  KestrelRun run(kRight + kRight + kEnter);
  run.folder().write("bell\a\nname", "ok\r\n");
  chooseCurrentFile(run.k);
  EXPECT_EQ(cellAt(run.tm.log.screens[0], 1, 3), "   bell??name");
  EXPECT_TRUE(run.tm.log.tones.empty());
  EXPECT_EQ(run.state.display.sf, "bell\a\nname");
  run.play(kEnter);
  viewCurrentFile(run.k);
  EXPECT_EQ(run.row(3).substr(0, 3), "ok ");
}

// Host names that read alike in code page 866, or that DOS could not spell: the entry taken is
// the file opened. Entries: ".", "..", then the names in listing order.
TEST(FileChooser, TheEntryTakenIsTheFileOpened) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // host path, first line
    std::string keys;                                        // in the chooser
    std::string shownName;                                   // sf, as UTF-8 glyphs
    std::string opened;                                      // the first line the viewer shows
  } cases[] = {
      {"look-alike names, the second",
       {{"M\xc3\xb6ller.txt", "MOELLER"}, {"M\xc3\xbcller.txt", "MUELLER"}},
       repeat(kRight, 3) + kEnter,
       "M?ller.txt",
       "MUELLER"},
      {"look-alike names, the first",
       {{"M\xc3\xb6ller.txt", "MOELLER"}, {"M\xc3\xbcller.txt", "MUELLER"}},
       repeat(kRight, 2) + kEnter,
       "M?ller.txt",
       "MOELLER"},
      {"characters outside code page 866",
       {{"a\xe2\x82\xac.txt", "EURO"}, {"a\xe2\x84\xa2.txt", "TRADE MARK"}},
       repeat(kRight, 3) + kEnter,
       "a?.txt",
       "TRADE MARK"},
      {"invalid UTF-8",
       {{"bad\xfe.txt", "FE"}, {"bad\xff.txt", "FF"}},
       repeat(kRight, 3) + kEnter,
       "bad?.txt",
       "FF"},
      {"a backslash in the name",
       {{"back\\slash.txt", "BACKSLASH"}},
       repeat(kRight, 2) + kEnter,
       "back\\slash.txt",
       "BACKSLASH"},
      {"look-alike folders",
       {{"M\xc3\xb6ller/x.txt", "IN MOELLER"}, {"M\xc3\xbcller/x.txt", "IN MUELLER"}},
       repeat(kRight, 3) + kEnter + repeat(kRight, 2) + kEnter,
       "x.txt",
       "IN MUELLER"},
  };
  for (const auto& c : cases) {
    KestrelRun run(c.keys);
    for (const auto& [path, line] : c.files) run.folder().write(path, line + "\r\n");
    chooseCurrentFile(run.k);
    EXPECT_EQ(dos::toUtf8Glyphs(run.state.display.sf), c.shownName) << c.name;
    run.play(kEnter);
    viewCurrentFile(run.k);
    EXPECT_EQ(testing_support::trimmed(run.row(3)), c.opened) << c.name;
  }
}

TEST(FileChooser, ACurrentFileTypedInTheSettingsIsFoundAsADosName) {
  KestrelRun run(repeat(kRight, 3) + kEnter);
  run.folder().write("M\xc3\xb6ller.txt", "MOELLER\r\n");
  run.folder().write("M\xc3\xbcller.txt", "MUELLER\r\n");
  chooseCurrentFile(run.k);
  // Typed in the settings table: the DOS name finds the first entry it matches, as before.
  run.state.display.sf = "m?ller.TXT";
  run.play(kEnter);
  viewCurrentFile(run.k);
  EXPECT_EQ(testing_support::trimmed(run.row(3)), "MOELLER");
  // The same name again opens the entry taken.
  run.state.display.sf = run.state.chooser.chooserNames[0][3];
  run.play(kEnter);
  viewCurrentFile(run.k);
  EXPECT_EQ(testing_support::trimmed(run.row(3)), "MUELLER");
}

}  // namespace
