// Whole runs from the main menu through the shell's screens and back to the menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/shell_run.h"

namespace {

using namespace shell_test;
using testing_support::screenText;
namespace fs = std::filesystem;

TEST(ShellScenario, ChosenFileIsViewedAndNewColoursHoldForLaterScreens) {
  KestrelRun run(
      // Chooser (home row 13): ".", "..", "notes.txt"; take the file.
      kEnter + kRight + kRight + kEnter +
      // Viewer (row 10): one page, Enter ends it.
      repeat(kUp, 3) + kEnter + kEnter +
      // Settings (row 9), OK!, the blank, "f" on panel 1, "s" on panel 2.
      repeat(kUp, 4) + kEnter + kEnter + key(' ') + key('f') + kEnter + key('s') + kEnter + kEnter +
      // Help on, then the end entry.
      ext(59) + kEndEntry);
  run.folder().write("notes.txt", "first line\r\nsecond line\r\n");
  EXPECT_EQ(run.run(), 0);
  EXPECT_TRUE(run.scriptUsedUp());
  EXPECT_EQ(run.state.display.sf, "notes.txt");

  const auto& s = run.tm.log.screens;
  // The viewer's page: waits 0 menu, 1-5 chooser, 6-12 menu, 13 the page.
  EXPECT_EQ(screenText(s[13], 1, 1, 17), "   Файл notes.txt");
  EXPECT_EQ(screenText(s[13], 1, 4, 11), "second line");
  // The menu after the colour setup: background 2 everywhere, the help panel in the new
  // grid colour (8, shown as background 0) with text in graphBackground.
  const dos::Console& end = run.console();
  EXPECT_EQ(end.cell(1, 1).background, 2);
  EXPECT_EQ(end.cell(4, 8).background, 2);
  EXPECT_EQ(end.cell(4, 7).background, 7);  // the bar on row 7
  EXPECT_EQ(end.cell(40, 8).background, 0);
  EXPECT_EQ(end.cell(39, 7).background, 2);  // its frame, in the menu colours
  EXPECT_EQ(run.state.colors.graphGridColor, 8);
}

// The demonstration folder copied as a packager or a user copies it, without dotfiles (no
// version-control files): protokol.dem plays to the end entry. The file chooser lists every
// entry and the tour's cursor moves count them, so the folder itself holds no dotfile either.
TEST(ShellScenario, DemonstrationScriptEndsByTheEndEntry) {
  const fs::path demo = fs::path(__FILE__).parent_path().parent_path().parent_path() / "demo";
  ASSERT_TRUE(fs::exists(demo / "protokol.dem")) << demo;
  KestrelRun run;
  for (auto it = fs::recursive_directory_iterator(demo); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path relative = fs::relative(it->path(), demo);
    if (relative.filename().string().front() == '.') {
      ADD_FAILURE() << "demo/" << relative.string() << " would be listed by the chooser";
      if (it->is_directory()) it.disable_recursion_pending();
    } else if (it->is_directory()) {
      fs::create_directories(run.folder().path() / relative);
    } else {
      fs::copy_file(it->path(), run.folder().path() / relative);
    }
  }
  run.script.openKeyScript();
  EXPECT_EQ(run.run(), 0);
  KeyScript& script = run.script;
  const ProgramState& state = run.state;
  const testing_support::TestMachine& test = run.tm;
  EXPECT_TRUE(script.exhausted());
  // The tour puts the files back as they were and leaves its colours.
  EXPECT_EQ(state.display.sd, "");
  EXPECT_EQ(state.display.sf, "NATCONV.RES");  // taken in the chooser for the two drivers
  EXPECT_EQ(state.chooser.subdirPath, "");
  EXPECT_EQ(state.colors.menuInverseBackground, 2);
  bool viewedNotes = false, sawHeader = false, sawPseudoFields = false;
  for (const dos::Console& screen : test.log.screens) {
    viewedNotes |= screenText(screen, 1, 1, 25) == "   Файл notes\\about.txt  ";
    sawHeader |= screenText(screen, 1, 1, 21) == "Имя файла NATCONV.RES";
    sawPseudoFields |= screenText(screen, 30, 25, 11) == "Press ENTER";
  }
  EXPECT_TRUE(viewedNotes);
  EXPECT_TRUE(sawHeader);
  EXPECT_TRUE(sawPseudoFields);
}

}  // namespace
