#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/run_time_stop.h"
#include "support/test_machine.h"

namespace {

using testing_support::screenText;

TEST(Console, WrapsAtTheWindowEdgeAndScrollsOnlyTheWindow) {
  dos::Console c;
  c.moveCursor(1, 3);
  c.write("keep");
  c.setWindow(11, 5, 15, 6);  // 5 columns, 2 rows
  c.write("abcdefgh");        // wraps after "abcde"
  EXPECT_EQ(screenText(c, 11, 5, 5), "abcde");
  EXPECT_EQ(screenText(c, 11, 6, 5), "fgh  ");
  c.write("ijk");  // fills the last row: writing its last cell scrolls at once
  EXPECT_EQ(screenText(c, 11, 5, 5), "fghij");
  EXPECT_EQ(screenText(c, 11, 6, 5), "k    ");
  EXPECT_EQ(c.cursorColumn(), 2);
  EXPECT_EQ(c.cursorRow(), 2);
  EXPECT_EQ(screenText(c, 1, 3, 4), "keep");  // outside the window: untouched
}

TEST(Console, ControlCodesActAndOtherCodesShow) {
  dos::Console c;
  int bells = 0;
  c.onBell([&] { ++bells; });
  c.moveCursor(5, 2);
  c.write("ab\b\bX");  // two steps left, then overwrite the a
  EXPECT_EQ(screenText(c, 5, 2, 2), "Xb");
  c.write("\r");
  EXPECT_EQ(c.cursorColumn(), 1);
  c.write("\n");  // down one row, same column
  EXPECT_EQ(c.cursorRow(), 3);
  EXPECT_EQ(c.cursorColumn(), 1);
  c.write("\a\t");
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(c.cell(1, 3).ch, 9);  // the tab shows its glyph
  EXPECT_EQ(c.cursorColumn(), 2);
  c.moveCursor(1, 1);
  c.write("\b");  // never leaves the window
  EXPECT_EQ(c.cursorColumn(), 1);
}

TEST(Console, WindowAndCursorIgnoreImpossibleRequests) {
  dos::Console c;
  c.setWindow(40, 8, 78, 23);
  EXPECT_EQ(c.screenCursorColumn(), 40);
  EXPECT_EQ(c.screenCursorRow(), 8);
  c.setWindow(10, 5, 9, 6);   // left beyond right
  c.setWindow(1, 1, 81, 25);  // off the screen
  c.moveCursor(3, 2);
  EXPECT_EQ(c.screenCursorColumn(), 42);
  c.moveCursor(40, 1);  // outside the 39-column window
  EXPECT_EQ(c.screenCursorColumn(), 42);
  EXPECT_EQ(c.screenCursorRow(), 9);
  c.moveCursor(39, 16);
  EXPECT_EQ(c.screenCursorColumn(), 78);
  EXPECT_EQ(c.screenCursorRow(), 23);
}

TEST(Console, ClearFillsTheWindowInTheBackgroundAndKeepsLowThreeBits) {
  dos::Console c;
  c.setBackground(15);  // taken as 7
  c.setTextColor(1);
  c.setWindow(3, 3, 4, 4);
  c.clearWindow();
  EXPECT_EQ(c.cell(3, 3), (dos::Cell{' ', 1, 7}));
  EXPECT_EQ(c.cell(4, 4), (dos::Cell{' ', 1, 7}));
  EXPECT_EQ(c.cell(5, 4), (dos::Cell{' ', 7, 0}));
  c.setTextColor(14);
  c.write("Z");
  EXPECT_EQ(c.cell(3, 3), (dos::Cell{'Z', 14, 7}));
}

TEST(Console, WritesNumbersWithFieldWidths) {
  dos::Console c;
  c.writeInteger(7, 3);
  c.writeInteger(-12);
  c.writeReal(3.14159, 8, 2);
  c.writeExponent(1.5, 10);
  c.writeChar('x', 3);
  c.write("ab", 4);
  EXPECT_EQ(screenText(c, 1, 1, 35), "  7-12    3.14 1.5E+0000  x  ab    ");
}

TEST(Console, EndLineOnTheLastRowScrolls) {
  dos::Console c;
  c.write("top");
  c.moveCursor(1, 25);
  c.write("bottom");
  c.endLine();
  EXPECT_EQ(screenText(c, 1, 24, 6), "bottom");
  EXPECT_EQ(screenText(c, 1, 25, 6), "      ");
  EXPECT_EQ(c.cursorRow(), 25);
  EXPECT_EQ(screenText(c, 1, 1, 3), "   ");  // "top" scrolled away
}

}  // namespace

namespace {

TEST(Keyboard, AnExtendedKeyIsOneWaitAndInputEndStops) {
  // The formatter would split the key bytes over three lines.
  // clang-format off
  testing_support::TestMachine t(std::string("\x00\x48" "a\x00\x00", 5));
  // clang-format on
  auto& k = t.machine.keyboard;
  EXPECT_EQ(k.readKey(), 0);
  EXPECT_EQ(k.readKey(), 0x48);
  EXPECT_EQ(t.log.waits.size(), 1u);  // the second code came with the same press
  k.waitUntilKeyPressed();
  EXPECT_EQ(t.log.waits.size(), 2u);
  EXPECT_TRUE(k.keyPressed());
  EXPECT_EQ(k.readKey(), 'a');  // the key that was waited for stays for the read
  EXPECT_EQ(t.log.waits.size(), 2u);
  EXPECT_EQ(k.readKey(), 0);
  EXPECT_EQ(k.readKey(), 0);  // an extended key whose second code is 0
  EXPECT_EQ(t.log.waits.size(), 3u);
  EXPECT_FALSE(k.keyPressed());
  EXPECT_THROW(k.readKey(), dos::RunTimeStop);
  EXPECT_EQ(t.log.waits.size(), 4u);
}

}  // namespace
