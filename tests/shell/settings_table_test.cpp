#include "shell/settings_table.h"

#include <gtest/gtest.h>

#include <ostream>

#include "shell/shell_run.h"

namespace {

using namespace shell_test;
using testing_support::screenText;

// From the marker's start on " OK!" (row 16), Up n times reaches row 16 - n.
std::string toRow(int row) {
  return repeat(kUp, 16 - row);
}
// Leaves the table through " OK!" and answers the closing question with Enter.
const std::string kLeave = kEnter + kEnter;

TEST(SettingsTable, ShowsTheSixSettingsWithTheMarkerOnOk) {
  KestrelRun run(kLeave);
  run.state.display.sd = "DATA\\";
  run.state.display.sf = "run1.dat";
  run.state.display.Gm = -2;
  editSettings(run.k);
  const std::size_t first = 0;  // the wait for the first key
  EXPECT_EQ(screenText(run.tm.log.screens[first], 15, 3, 35),
            "    Список параметров и их значения");
  EXPECT_EQ(screenText(run.tm.log.screens[first], 10, 10, 48),
            "sg - путь к графическому драйверу - F:\\KORD\\bgi\\");
  EXPECT_EQ(screenText(run.tm.log.screens[first], 10, 11, 38),
            "Gd - графический драйвер          -  0");
  EXPECT_EQ(screenText(run.tm.log.screens[first], 10, 12, 38),
            "Gm - графический режим            - -2");
  EXPECT_EQ(screenText(run.tm.log.screens[first], 10, 13, 41),
            "sd - текущий директорий           - DATA\\");
  EXPECT_EQ(screenText(run.tm.log.screens[first], 10, 14, 39),
            "sc - шаблон поиска файлов         - *.*");
  // The sf label has one blank fewer before its dash.
  EXPECT_EQ(screenText(run.tm.log.screens[first], 10, 15, 43),
            "sf - текущий файл                - run1.dat");
  EXPECT_EQ(screenText(run.tm.log.screens[first], 7, 16, 7), "==> OK!");
  EXPECT_EQ(run.tm.log.screens[first].cell(1, 1).ch, 201);
}

TEST(SettingsTable, MarkerWrapsBetweenFirstSettingAndOk) {
  // Down on " OK!" goes to row 10; Up there goes back to " OK!"; Up then reaches sf (15).
  KestrelRun run(kDown + kUp + kUp + kEsc + key('x') + kLeave + kLeave);
  editSettings(run.k);
  const auto markerRow = [&](std::size_t wait) {
    for (int row = 10; row <= 16; ++row)
      if (screenText(run.tm.log.screens[wait], 7, row, 3) == "==>") return row;
    return 0;
  };
  // Each key line is a wait: Down is read at waits 0 and 1, Up at 2-3 and 4-5, Esc at 6.
  EXPECT_EQ(markerRow(1), 16);
  EXPECT_EQ(markerRow(2), 10);
  EXPECT_EQ(markerRow(4), 16);
  EXPECT_EQ(markerRow(6), 15);
  EXPECT_EQ(screenText(run.tm.log.screens[6], 7, 16, 3), "   ");
  // Esc and "x" did nothing in the table; the Enter on sf opened the window, left by Enter.
  EXPECT_EQ(run.state.display.sf, "");
}

struct Edit {
  const char* what;
  int row;
  std::string keys;  // typed in the editing window, with its closing Enter
  std::string DisplaySettings::*text;
  std::int16_t DisplaySettings::*number;
  std::string expectedText;
  int expectedNumber;
  int before = 0;          // a number setting's value before the edit
  std::string shown = {};  // a text setting as the redrawn table shows it, when given
};

// The number of screen cells a UTF-8 text takes.
std::size_t cells(const std::string& text) {
  std::size_t n = 0;
  for (const char ch : text) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return n;
}

// Names the case in failure messages instead of its bytes.
void PrintTo(const Edit& e, std::ostream* out) {
  *out << e.what;
}

class SettingsEdit : public ::testing::TestWithParam<Edit> {};

TEST_P(SettingsEdit, TypedValueReplacesTheSetting) {
  const Edit& e = GetParam();
  KestrelRun run(toRow(e.row) + kEnter + e.keys + kLeave);
  run.state.display.sf = "old.dat";
  run.state.display.sc = "*.*";
  if (e.number) run.state.display.*e.number = static_cast<std::int16_t>(e.before);
  editSettings(run.k);
  if (e.text) {
    EXPECT_EQ(run.state.display.*e.text, e.expectedText);
  }
  if (e.number) {
    EXPECT_EQ(run.state.display.*e.number, e.expectedNumber);
  }
  if (!e.shown.empty()) {
    // One wait a key line: the first wait after the edit shows the redrawn table.
    const std::string keys = toRow(e.row) + kEnter + e.keys;
    std::size_t waits = 0;
    for (std::size_t at = keys.find('\n'); at != std::string::npos; at = keys.find('\n', at + 1))
      ++waits;
    EXPECT_EQ(screenText(run.tm.log.screens.at(waits), 45, e.row, 10),
              e.shown + std::string(10 - cells(e.shown), ' '));
  }
  EXPECT_TRUE(run.scriptUsedUp());
}

const std::string k45 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHI";
using DS = DisplaySettings;

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsEdit,
    ::testing::Values(
        Edit{"sg", 10, typed("C:\\BGI\\") + kEnter, &DS::sg, nullptr, "C:\\BGI\\", 0},
        Edit{"sdTyped", 13, typed("DATA\\") + kEnter, &DS::sd, nullptr, "DATA\\", 0},
        Edit{"scEscKeepsIt", 14, kEsc, &DS::sc, nullptr, "*.*", 0},
        Edit{"sf45Keeps40", 15, typed(k45) + kEnter, &DS::sf, nullptr, k45.substr(0, 40), 0},
        Edit{"sfEscAfterFirstIsStored", 15, key('a') + kEsc + key('b') + kEnter, &DS::sf, nullptr,
             "a\x1b"
             "b",
             0, 0, "a←b"},
        Edit{"sfBackspaceIsStoredAndShownAsQuestionMark", 15, key('a') + key('\b') + kEnter,
             &DS::sf, nullptr, "a\b", 0, 0, "a?"},
        Edit{"sfControlCodeShowsItsGlyph", 15, key('d') + key('\x01') + kEnter, &DS::sf, nullptr,
             "d\x01", 0, 0, "d☺"},
        Edit{"sfFirstEnterEmpties", 15, kEnter, &DS::sf, nullptr, "", 0},
        Edit{"Gd9", 11, key('9') + kEnter, nullptr, &DS::Gd, "", 9},
        Edit{"GdLetterIs0", 11, key('x') + kEnter, nullptr, &DS::Gd, "", 0, 5},
        Edit{"GdTrailingBlankIs0", 11, typed("7 ") + kEnter, nullptr, &DS::Gd, "", 0, 5},
        Edit{"GdLeadingBlanks", 11, typed("  7") + kEnter, nullptr, &DS::Gd, "", 7},
        Edit{"GdHex", 11, typed("$1F") + kEnter, nullptr, &DS::Gd, "", 31},
        Edit{"GdNegativeHex", 11, typed("-$10") + kEnter, nullptr, &DS::Gd, "", -16},
        Edit{"GdLow16Bits", 11, typed("70000") + kEnter, nullptr, &DS::Gd, "", 4464},
        Edit{"GdEmptyIs0", 11, kEnter, nullptr, &DS::Gd, "", 0, 5},
        Edit{"GdEscRoundTrip", 11, kEsc, nullptr, &DS::Gd, "", -2, -2},
        Edit{"GmEscRoundTripWide", 12, kEsc, nullptr, &DS::Gm, "", 100, 100},
        Edit{"GmPlusSign", 12, typed("+2") + kEnter, nullptr, &DS::Gm, "", 2}),
    [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.what); });

TEST(SettingsTable, EditingWindowEchoesKeysInItsColours) {
  KestrelRun run(toRow(15) + kEnter + key('a') + kEsc + key('b') + kEnter + kLeave);
  editSettings(run.k);
  // Waits 0-1 Up, 2 Enter, 3-5 the window's "a", Esc and "b"; at 6 all three are echoed.
  const dos::Console& at = run.tm.log.screens[6];
  EXPECT_EQ(screenText(at, 11, 17, 40), "  Введите новое значение и нажмите ENTER");
  EXPECT_EQ(screenText(at, 11, 18, 25), " Esc - отказ от изменений");
  EXPECT_EQ(screenText(at, 11, 19, 3), "a←b");
  EXPECT_EQ(at.cell(11, 19).background, 7);
  EXPECT_EQ(at.cell(11, 19).color, 0);
  EXPECT_EQ(at.cell(69, 20).background, 7);
  EXPECT_EQ(at.cell(10, 16).ch, 201);
  EXPECT_EQ(at.cell(70, 21).ch, 188);
  // Redrawn table shows the new value, back in the menu colours.
  const dos::Console& after = run.tm.log.screens[7];
  EXPECT_EQ(screenText(after, 45, 15, 3), "a←b");
  EXPECT_EQ(after.cell(45, 15).background, 1);
  EXPECT_EQ(screenText(after, 7, 16, 3), "==>");
}

TEST(SettingsTable, LongHostNameFromTheChooserIsShownByItsTail) {
  KestrelRun run(kLeave);
  run.state.display.sf = std::string(50, 'a') + "_result.dat";
  editSettings(run.k);
  const dos::Console& table = run.tm.log.screens[0];
  // 40 characters from column 45 wrap their last 4 onto the next row, as a typed 40 do.
  EXPECT_EQ(screenText(table, 45, 15, 36), "..." + std::string(26, 'a') + "_result");
  EXPECT_EQ(screenText(table, 1, 16, 13), ".dat  ==> OK!");
  EXPECT_EQ(screenText(table, 14, 16, 10), std::string(10, ' '));
  EXPECT_EQ(run.state.display.sf.size(), 61u);  // the setting itself is whole
}

TEST(SettingsTable, NumberIsShownInTwoColumnsAfterTheRedraw) {
  KestrelRun run(toRow(11) + kEnter + key('9') + kEnter + kLeave);
  editSettings(run.k);
  const dos::Console& redrawn = run.tm.log.screens.at(run.tm.log.screens.size() - 2);
  EXPECT_EQ(screenText(redrawn, 44, 11, 4), "-  9");
  EXPECT_EQ(screenText(redrawn, 7, 16, 3), "==>");
}

TEST(SettingsTable, ClosingQuestionBlankOpensColourSetupOthersReturn) {
  for (const std::string& answer : {kEnter, kEsc, key('x'), ext(72)}) {
    KestrelRun run(kEnter + answer + key('q'));
    editSettings(run.k);
    EXPECT_EQ(screenText(run.console(), 5, 10, 26), "<ПРОБЕЛ> - установка цвета");
    EXPECT_EQ(screenText(run.console(), 1, 11, 37), "     <ENTER> - выход в основное меню ");
    // Returned after the one key (an extended key's second half is left unread).
    const std::uint8_t next = run.script.readScriptKey();
    EXPECT_EQ(next, answer == ext(72) ? 72 : 'q');
  }
  KestrelRun run(kEnter + key(' ') + key('f') + kEnter + kEnter + kEnter + key('q'));
  editSettings(run.k);
  EXPECT_EQ(run.state.colors.menuBackground, 2);
  EXPECT_EQ(run.script.readScriptKey(), 'q');  // straight back, not to the table
}

}  // namespace
