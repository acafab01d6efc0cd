#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "pieces/draw_frame.h"
#include "shell/context_help.h"
#include "shell/shell_run.h"

namespace {

using namespace shell_test;
using testing_support::screenRow;
using testing_support::screenText;

// From row 13, the bar reaches the end entry (row 7) with one Down.
std::string endProgram() {
  return kDown + kEnter;
}

// The row of the bar: the entry drawn in the inverse colours.
int barRow(const dos::Console& c) {
  int found = 0;
  for (int row = 7; row <= 13; ++row)
    if (c.cell(4, row).background == 7 && c.cell(4, row).color == 14) found = found ? -1 : row;
  return found;
}

TEST(MainMenu, DrawsTheFramedMenuWithTheBarOnTheFileChooser) {
  KestrelRun r(endProgram());
  EXPECT_EQ(r.run(), 0);
  const dos::Console& c = r.tm.log.screens.at(0);
  EXPECT_EQ(screenText(c, 1, 1, 1), "╔");
  EXPECT_EQ(screenText(c, 80, 1, 1), "╗");
  EXPECT_EQ(screenText(c, 1, 24, 1), "╚");
  EXPECT_EQ(screenText(c, 80, 24, 1), "╝");
  EXPECT_EQ(
      screenText(c, 2, 1, 78), std::string() + [] {
        std::string s;
        for (int i = 0; i < 78; ++i) s += "═";
        return s;
      }());
  EXPECT_EQ(screenText(c, 1, 12, 1), "║");
  EXPECT_EQ(screenText(c, 10, 3, 32), " P R O G R A M   G R A P H Z E V");
  EXPECT_EQ(screenText(c, 10, 5, 14), " основное меню");
  EXPECT_EQ(screenText(c, 4, 7, 32), " Конец pаботы                   ");
  EXPECT_EQ(screenText(c, 4, 12, 32), " Постpоение гpафиков            ");
  EXPECT_EQ(screenText(c, 4, 13, 32), " Выбор текущего файла           ");
  // The Latin p of "pаботы".
  EXPECT_EQ(c.cell(11, 7).ch, 'p');
  EXPECT_EQ(barRow(c), 13);
  EXPECT_EQ(c.cell(35, 13), (dos::Cell{' ', 14, 7}));
  EXPECT_EQ(c.cell(36, 13), (dos::Cell{' ', 15, 1}));
  EXPECT_EQ(c.cell(4, 12), (dos::Cell{' ', 15, 1}));
  EXPECT_EQ(c.cell(60, 20), (dos::Cell{' ', 15, 1}));
}

TEST(MainMenu, BarWrapsAtBothEnds) {
  KestrelRun r(kDown + kUp + repeat(kUp, 7) + kDown + kEnter);
  EXPECT_EQ(r.run(), 0);
  const auto& s = r.tm.log.screens;
  // Each key line is a wait; the screen of wait i shows the effect of the keys before it.
  EXPECT_EQ(barRow(s.at(2)), 7);    // Down on 13 goes to 7
  EXPECT_EQ(barRow(s.at(4)), 13);   // Up on 7 goes to 13
  EXPECT_EQ(barRow(s.at(18)), 13);  // seven Ups: a full turn
  EXPECT_EQ(barRow(s.at(20)), 7);
}

TEST(MainMenu, PlainLettersNeverMoveTheBar) {
  KestrelRun r("0 H\r\n0 P\r\n0 ;\r\n" + endProgram());
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(barRow(r.tm.log.screens.at(3)), 13);
  EXPECT_EQ(screenText(r.tm.log.screens.at(3), 39, 7, 1), " ");  // no help panel
}

TEST(MainMenu, EscChoosesNothingAndKeepsTheRowAsHome) {
  // Up twice to row 11, F1, Esc: the menu is drawn again with the bar on row 11 and help
  // off; then Up 4 times to row 7 and Enter ends.
  KestrelRun r(repeat(kUp, 2) + kF1 + kEsc + repeat(kUp, 4) + kEnter);
  EXPECT_EQ(r.run(), 0);
  const auto& s = r.tm.log.screens;
  EXPECT_EQ(screenText(s.at(6), 39, 7, 1), "╔");  // help panel was up before the Esc
  const dos::Console& after = s.at(7);
  EXPECT_EQ(barRow(after), 11);
  EXPECT_EQ(screenText(after, 39, 7, 1), " ");  // redrawn without the panel
  EXPECT_EQ(r.state.menuHomeRow, 11);
  EXPECT_FALSE(r.state.helpMode);
}

TEST(MainMenu, ExtendedEnterAndEscActAsThemselves) {
  KestrelRun r(kDown + "0 #0\r\n0 #13\r\n");
  EXPECT_EQ(r.run(), 0);  // extended Enter on row 7 ends the program
  KestrelRun e(kDown + "0 #0\r\n0 #27\r\n" + kEnter);
  EXPECT_EQ(e.run(), 0);
  EXPECT_EQ(e.state.menuHomeRow, 7);
}

TEST(MainMenu, AfterAnEntryTheBarStandsOnTheHomeRowAgain) {
  // Up 5 times to row 8 (user instructions), Enter: the notice skips one line, no pause.
  KestrelRun r(repeat(kUp, 5) + kEnter + "9999 skipped by the notice\r\n" + endProgram());
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.tm.machine.clock.nowMs(), 0);
  const auto& s = r.tm.log.screens;
  EXPECT_EQ(barRow(s.at(11)), 13);
}

TEST(MainMenu, EndEntryLeavesTheScreenStanding) {
  KestrelRun r(endProgram());
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(screenText(r.tm.machine.console, 10, 3, 32), " P R O G R A M   G R A P H Z E V");
  EXPECT_EQ(barRow(r.tm.machine.console), 7);
}

TEST(MainMenu, UserInstructionsShowTheirNotice) {
  KestrelRun r(repeat(kUp, 5) + kEnter + "0 skipped\r\n" + endProgram());
  r.tm.log.screens.clear();
  EXPECT_EQ(r.run(), 0);
  // The notice stands only for an instant: catch it through the next screen's absence and
  // the state instead; draw it directly to check its text.
  KestrelRun d("0 skipped\r\n0 a\r\n");
  showUserInstructions(d.k);
  EXPECT_EQ(screenText(d.tm.machine.console, 1, 1, 31), "Извините,помощь пока не готова!");
  EXPECT_EQ(d.script.readScriptKey(), 'a');
}

TEST(MainMenu, PlottingEntriesAnnounceTheFileForOneSecond) {
  // Up once: row 12, the graphs entry; the file is missing, so the driver reports the failed
  // open and waits one pause line.
  const std::string failedOpen = "0 pause after the report\r\n";
  KestrelRun r(kUp + kEnter + failedOpen + endProgram());
  r.state.display.sd = "DATA\\";
  r.state.chooser.subdirPath = "RUN1\\";
  r.state.display.sf = "ZEV.DAT";
  EXPECT_EQ(r.run(), 0);
  ASSERT_FALSE(r.tm.log.delays.empty());
  EXPECT_EQ(r.tm.log.delays[0].ms, 1000);
  const dos::Console& c = r.tm.log.delays[0].screen;
  EXPECT_EQ(screenText(c, 10, 10, 47), "Строим график по данным файла DATA\\RUN1\\ZEV.DAT");
  EXPECT_EQ(c.cell(10, 9), (dos::Cell{' ', 15, 1}));
  EXPECT_EQ(r.tm.machine.clock.nowMs(), 1000);
  KestrelRun f(repeat(kUp, 2) + kEnter + failedOpen + endProgram());
  f.state.display.sf = "F.DAT";
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(screenText(f.tm.log.delays.at(0).screen, 10, 10, 33),
            "Строим поле по данным файла F.DAT");
}

// Of the control codes in a host name, the four the console acts on (7, 8, 10, 13) show as
// "?", every other one as its glyph.
TEST(MainMenu, ControlBytesOfAHostNameShowAsTheConsoleShowsThem) {
  // The chooser takes entry 3; the settings table is shown and left; the graph entry
  // announces the file, which is no result file: its read failure names it too.
  KestrelRun r(kEnter + kRight + kRight + kEnter + repeat(kUp, 4) + kEnter + kEnter + kEnter + kUp +
               kEnter + "0 pause after the report\r\n" + endProgram());
  r.tm.folder.write("bell\a\x01.txt", "not a result file\r\n");
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.state.display.sf, "bell\a\x01.txt");
  bool tableSeen = false, failureSeen = false;
  for (const dos::Console& screen : r.tm.log.screens) {
    tableSeen = tableSeen ||
                screenText(screen, 10, 15, 45) == "sf - текущий файл                - bell?☺.txt";
    for (int row = 1; row <= 25; ++row)
      failureSeen =
          failureSeen || screenRow(screen, row).starts_with("Ошибка чтения файла bell?☺.txt ");
  }
  EXPECT_TRUE(tableSeen);
  EXPECT_TRUE(failureSeen);
  ASSERT_FALSE(r.tm.log.delays.empty());
  EXPECT_EQ(screenText(r.tm.log.delays[0].screen, 10, 10, 40),
            "Строим график по данным файла bell?☺.txt");
  EXPECT_TRUE(r.tm.log.tones.empty());  // the bell byte never rang
}

// The help page text at a panel row, as UTF-8 (the panel spans screen columns 40 to 78).
std::string panelRow(const dos::Console& c, int windowRow) {
  return screenText(c, 40, 7 + windowRow, 39);
}

TEST(ContextHelp, FollowsTheBarAfterEveryKeyIncludingTheChoosingEnter) {
  // F1 on row 13, Down to 7, Down to 8, Enter: the notice of row 8 runs after the panel.
  KestrelRun r(kF1 + repeat(kDown, 2) + kEnter + "0 skipped\r\n" + endProgram());
  EXPECT_EQ(r.run(), 0);
  const auto& s = r.tm.log.screens;
  EXPECT_EQ(panelRow(s.at(2), 4), " Сеpым пятном пометьте нужное имя и    ");  // row 13's page
  EXPECT_EQ(panelRow(s.at(4), 8), "         Hажмите <ENTER>               ");  // row 7
  EXPECT_EQ(panelRow(s.at(4), 9), "   для окончания pаботы с ZEV          ");
  EXPECT_EQ(panelRow(s.at(6), 7), "         Hажмите <ENTER>               ");  // row 8
  EXPECT_EQ(panelRow(s.at(6), 10), "      <ESC> - конец пpосмотpа          ");
  EXPECT_EQ(panelRow(s.at(6), 4), std::string(39, ' '));  // row 13's page left no trace
  // The frame stands around the panel, its bottom edge over the menu's frame.
  EXPECT_EQ(screenText(s.at(2), 39, 7, 1), "╔");
  EXPECT_EQ(screenText(s.at(2), 79, 7, 1), "╗");
  EXPECT_EQ(screenText(s.at(2), 39, 24, 1), "╚");
  EXPECT_EQ(screenText(s.at(2), 79, 24, 1), "╝");
  EXPECT_EQ(screenText(s.at(2), 80, 24, 1), "╝");  // the menu's own corner stays
}

TEST(ContextHelp, PagesStandWhereTheirRowsSay) {
  KestrelRun r("");
  auto& c = r.tm.machine.console;
  showContextHelp(r.k, 11);  // 13 lines from window row 4: the last line end scrolls
  EXPECT_EQ(panelRow(c, 3), " Постpоение полей по данным текущего   ");
  EXPECT_EQ(panelRow(c, 15), "          инфоpмации.                  ");
  EXPECT_EQ(panelRow(c, 16), std::string(39, ' '));
  EXPECT_EQ(panelRow(c, 2), std::string(39, ' '));
  showContextHelp(r.k, 10);  // first line at column 3, the others at column 1
  EXPECT_EQ(panelRow(c, 4), "     Hажмите <ENTER> для пpосмотpа     ");
  EXPECT_EQ(panelRow(c, 5), "     текущего текстового файла.        ");
  showContextHelp(r.k, 12);  // lines of 37 and 38 characters fit the panel
  EXPECT_EQ(panelRow(c, 9), " осуществляется с помощью меню-таблицы ");
  showContextHelp(r.k, 0);  // no page: an empty panel
  EXPECT_EQ(panelRow(c, 4), std::string(39, ' '));
  EXPECT_EQ(c.screenCursorColumn(), 1);  // window back to the whole screen
  EXPECT_EQ(c.textColor(), 15);
  EXPECT_EQ(c.background(), 1);
}

TEST(ContextHelp, ColoursFollowTheGraphColours) {
  KestrelRun r("");
  r.state.colors.graphGridColor = 3;
  r.state.colors.graphBackground = 4;
  showContextHelp(r.k, 9);
  const auto& c = r.tm.machine.console;
  EXPECT_EQ(c.cell(41, 8), (dos::Cell{'H', 4, 3}));
  EXPECT_EQ(c.cell(78, 23), (dos::Cell{' ', 4, 3}));
  EXPECT_EQ(c.cell(39, 8), (dos::Cell{186, 7, 0}));  // the frame in the caller's colours
}

TEST(DrawFrame, CornersSurroundTheRectangle) {
  struct Case {
    int left, top, right, bottom;
  };
  for (const Case f : {Case{40, 8, 78, 23}, Case{2, 2, 79, 23}, Case{11, 17, 69, 20}}) {
    dos::Console c;
    drawFrame(c, f.left, f.top, f.right, f.bottom);
    EXPECT_EQ(c.cell(f.left - 1, f.top - 1).ch, 201);
    EXPECT_EQ(c.cell(f.right + 1, f.top - 1).ch, 187);
    EXPECT_EQ(c.cell(f.left - 1, f.bottom + 1).ch, 200);
    EXPECT_EQ(c.cell(f.right + 1, f.bottom + 1).ch, 188);
    EXPECT_EQ(c.cell(f.left, f.top - 1).ch, 205);
    EXPECT_EQ(c.cell(f.right + 1, f.bottom).ch, 186);
    EXPECT_EQ(c.cell(f.left, f.top).ch, ' ');  // the inside is untouched
    EXPECT_EQ(c.screenCursorColumn(), f.left);
    EXPECT_EQ(c.screenCursorRow(), f.top);
  }
  dos::Console narrow;
  drawFrame(narrow, 5, 5, 4, 5);  // right < left: corners only
  EXPECT_EQ(narrow.cell(4, 4).ch, 201);
  EXPECT_EQ(narrow.cell(5, 4).ch, 187);
}

}  // namespace
