#include "shell/colour_setup.h"

#include <gtest/gtest.h>

#include "shell/shell_run.h"

namespace {

using namespace shell_test;

TEST(ColourSetup, LettersStepTheirPanelsColoursWithWrap) {
  // Panel 1: eight "f" and sixteen "c" come back round; one "n" wraps 7 to 0; "s" and "i" step
  // once; "F", Esc, an extended Up and a blank change nothing.
  // Panel 2: one "f", two "g", one "s", one "c". Panel 3: one each of "f", "p", "q", "c".
  KestrelRun run(repeat(key('f'), 8) + repeat(key('c'), 16) + key('n') + key('s') + key('i') +
                 key('F') + kEsc + kUp + key(' ') + kEnter +  //
                 key('f') + key('g') + key('g') + key('s') + key('c') + key('n') + kEnter +
                 key('f') + key('p') + key('q') + key('c') + key('j') + kEnter);
  setupColors(run.k);
  const ColorSettings& c = run.state.colors;
  EXPECT_EQ(c.menuBackground, 1);
  EXPECT_EQ(c.menuText, 15);
  EXPECT_EQ(c.menuHighlight, 8);
  EXPECT_EQ(c.menuInverseBackground, 0);
  EXPECT_EQ(c.menuInverseText, 15);
  EXPECT_EQ(c.menuInverseHighlight, 8);
  EXPECT_EQ(c.graphBackground, 1);
  EXPECT_EQ(c.graphCurveColor, 1);  // 15 wraps to 0, then 1
  EXPECT_EQ(c.graphGridColor, 8);
  EXPECT_EQ(c.graphSymbolColor, 0);
  EXPECT_EQ(c.fieldBackground, 2);
  EXPECT_EQ(c.fieldColdColor, 2);
  EXPECT_EQ(c.fieldHotColor, 0);
  EXPECT_EQ(c.fieldSymbolColor, 0);
  EXPECT_TRUE(run.scriptUsedUp());
}

TEST(ColourSetup, EnterOnEachPanelChangesNothing) {
  KestrelRun run(kEnter + kEnter + kEnter);
  setupColors(run.k);
  const ColorSettings start;
  const ColorSettings& c = run.state.colors;
  EXPECT_EQ(c.menuBackground, start.menuBackground);
  EXPECT_EQ(c.menuInverseBackground, start.menuInverseBackground);
  EXPECT_EQ(c.graphBackground, start.graphBackground);
  EXPECT_EQ(c.fieldHotColor, start.fieldHotColor);
  EXPECT_EQ(run.tm.log.screens.size(), 3u);  // one key per panel
}

TEST(ColourSetup, PanelsTitlesAndSamplesStandWhereTheUserSeesThem) {
  KestrelRun run(kEnter + kEnter + kEnter);
  setupColors(run.k);
  auto& screen = run.console();
  using testing_support::screenText;

  EXPECT_EQ(screenText(screen, 1, 1, 37), "   УСТАHОВКА ЦВЕТА ДЛЯ МЕHЮ И ПАHЕЛЕЙ");
  EXPECT_EQ(screen.cell(8, 1).ch, 'H');  // the Latin look-alike, as stored
  for (int row : {2, 9, 15}) EXPECT_EQ(screenText(screen, 43, row, 19), " ф о н     ц в е т ");
  // Panel 2 and 3 titles cover the prompts of the panel before; the last prompt stays.
  EXPECT_EQ(screenText(screen, 4, 8, 39), "УСТАHОВКА ЦВЕТА ДЛЯ ГРАФИКИ            ");
  EXPECT_EQ(screenText(screen, 4, 14, 37), "УСТАHОВКА ЦВЕТА ДЛЯ ПОЛЕЙ            ");
  EXPECT_EQ(screenText(screen, 4, 21, 31), "Hажмите <ENTER> после установки");
  EXPECT_EQ(screen.cell(4, 21).ch, 'H');

  // Key letters and frames in white on black.
  const struct {
    int column, row;
    char letter;
  } letters[] = {{45, 3, 'f'},  {45, 5, 'n'},  {55, 3, 'c'},  {55, 4, 's'},  {55, 5, 'i'},
                 {55, 6, 'j'},  {45, 10, 'f'}, {55, 10, 'g'}, {55, 11, 's'}, {55, 12, 'c'},
                 {45, 16, 'f'}, {55, 16, 'p'}, {55, 17, 'q'}, {55, 18, 'c'}};
  for (const auto& l : letters) {
    const dos::Cell& cell = screen.cell(l.column, l.row);
    EXPECT_EQ(cell.ch, l.letter) << l.column << "," << l.row;
    EXPECT_EQ(cell.color, 15);
    EXPECT_EQ(cell.background, 0);
  }
  const struct {
    int column, row;
    std::uint8_t ch;
  } corners[] = {{2, 2, 201},   {41, 7, 188}, {2, 9, 201},
                 {41, 13, 188}, {2, 15, 201}, {41, 19, 188}};
  for (const auto& c : corners) {
    EXPECT_EQ(screen.cell(c.column, c.row).ch, c.ch);
    EXPECT_EQ(screen.cell(c.column, c.row).color, 15);
    EXPECT_EQ(screen.cell(c.column, c.row).background, 0);
  }

  // Panel 1 sample: start colours menu 1/15, highlight 7, inverse 7/14, inverse highlight 8.
  EXPECT_EQ(screenText(screen, 3, 3, 17), "   Основной текст");
  EXPECT_EQ(screen.cell(6, 3).color, 15);
  EXPECT_EQ(screen.cell(6, 4).color, 7);
  EXPECT_EQ(screenText(screen, 3, 5, 27), "   Инвеpсный основной текст");
  EXPECT_EQ(screen.cell(10, 5).ch, 'p');
  EXPECT_EQ(screen.cell(6, 5).color, 14);
  EXPECT_EQ(screen.cell(6, 6).color, 8);
  // The inverse background stands only behind the text of lines 3 and 4.
  EXPECT_EQ(screen.cell(3, 5).background, 7);
  EXPECT_EQ(screen.cell(29, 5).background, 7);  // last character of line 3
  EXPECT_EQ(screen.cell(30, 5).background, 1);
  EXPECT_EQ(screen.cell(31, 6).background, 7);  // last character of line 4
  EXPECT_EQ(screen.cell(32, 6).background, 1);
  EXPECT_EQ(screen.cell(40, 4).background, 1);

  // Panel 2's title in the colours of panel 1's last sample line; panel 3's in panel 2's.
  EXPECT_EQ(screen.cell(4, 8).background, 7);
  EXPECT_EQ(screen.cell(4, 8).color, 8);
  EXPECT_EQ(screen.cell(4, 14).background, 0);
  EXPECT_EQ(screen.cell(4, 14).color, 15);

  // Panel 3 sample with its inner quotation marks, whole window in fieldBackground.
  EXPECT_EQ(screenText(screen, 3, 16, 24), "   Цвет \"холодной\" точки");
  EXPECT_EQ(screen.cell(6, 16).color, 1);
  EXPECT_EQ(screen.cell(40, 18).background, 1);
  // Back on the whole screen.
  run.console().moveCursor(80, 25);
  EXPECT_EQ(run.console().screenCursorColumn(), 80);
}

TEST(ColourSetup, SampleShowsEachStepBeforeTheNextKey) {
  KestrelRun run(key('c') + key('n') + kEnter + kEnter + kEnter);
  setupColors(run.k);
  // Wait 0: start colours; wait 1: after "c"; wait 2: after "n".
  const auto& screens = run.tm.log.screens;
  ASSERT_EQ(screens.size(), 5u);
  EXPECT_EQ(screens[0].cell(6, 3).color, 15);
  EXPECT_EQ(screens[1].cell(6, 3).color, 0);
  EXPECT_EQ(screens[1].cell(6, 5).background, 7);
  EXPECT_EQ(screens[2].cell(6, 5).background, 0);
  EXPECT_EQ(screens[2].cell(35, 5).background, 1);
}

}  // namespace
