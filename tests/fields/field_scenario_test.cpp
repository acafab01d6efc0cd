// From the main menu through two slots to the halftone picture, on to the character picture
// and back to the menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "field_fixtures.h"
#include "shell/run_kestrel.h"

namespace {

using namespace fields_fixtures;

TEST(FieldScenario, MenuTwoSlotsPictureAndPseudoField) {
  FieldRun run;
  run.state.display.sf = "run.dat";
  const std::string file = header(5, 4, "2.0") + recordStart("0.5") +
                           block('3', {"0 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0"}) +
                           recordStart("1.5") +
                           block('1', {"1000 1000 1000 1000 1000", "1000 1000 1000 1000 1000",
                                       "1000 1000 1000 1000 1000", "1000 1000 1000 1000 1000"});
  run.tm.folder.write("run.dat", file);
  const std::string script =
      keys({"#0", "H", "#0", "H", "#13"}) +  // the bar up from row 13 to " Постpоение полей"
      keys({"#13"}) +                        // header confirmed
      keys({"1", "c"}) + "cold field\r\n" + keys({"#13"}) +  // slot 1 with a typed caption
      keys({"2", "#13", " "}) +                              // slot 2, default caption, draw
      keys({"\xDB", "#13", "0"}) +                           // text under the picture, "0"
      keys({"q", "#13"}) +                                   // the character picture
      keys({"#0", "P", "#13"});                              // menu: down wraps to the end
  run.script.openText(script);
  EXPECT_EQ(runKestrel(run.k), 0);
  EXPECT_TRUE(run.script.exhausted());

  const FieldState& f = run.fields();
  EXPECT_EQ(f.fieldSlotUsed, (std::array<bool, 4>{true, true, false, false}));
  EXPECT_EQ(f.fieldCaptions[0], "cold field");
  EXPECT_EQ(f.fieldCaptions[1], "\x94 1.5000 run.dat");

  // The picture (extra1 = 2): slot 1 cold, slot 2 hot, slots 3 and 4 empty frames.
  const PictureCapture& pic = run.picture;
  ASSERT_FALSE(pic.pixels.empty());
  EXPECT_EQ(pic.at(6, 23), 2);
  EXPECT_EQ(pic.at(310, 23), 12);
  EXPECT_EQ(pic.at(6, 244), 1);
  EXPECT_EQ(pic.at(295, 165), 15);
  // Caption 1 above the upper left panel; caption 3 is empty.
  const auto symbolPixels = [&](int left, int top) {
    int n = 0;
    for (int y = top; y < top + 8; ++y)
      for (int x = left; x < left + 80; ++x) n += pic.at(x, y) == 14;
    return n;
  };
  EXPECT_GT(symbolPixels(1, 1), 40);
  EXPECT_EQ(symbolPixels(1, 387), 0);
  EXPECT_EQ(pic.at(1, 469), 14);  // the typed key
  EXPECT_FALSE(run.tm.machine.graphics.active());

  // The character picture as it stood at its keys: slot 1 all full blocks (cold), slot 2
  // blanks (hot), the captions, "Press ENTER"; "q" was ignored, Enter led back to the menu.
  const auto& screens = pic.textScreens;
  const auto pseudo = std::find_if(screens.begin(), screens.end(), [](const auto& rows) {
    return rows[24].substr(29, 11) == "Press ENTER";
  });
  ASSERT_NE(pseudo, screens.end());
  ASSERT_EQ(std::count(screens.begin(), screens.end(), *pseudo), 2);
  const std::vector<std::string>& rows = *pseudo;
  EXPECT_EQ(rows[0].substr(0, 10), "cold field");
  std::string cold;
  for (int i = 0; i < 38; ++i) cold += "█";
  EXPECT_EQ(rows[1], cold + std::string(42, ' '));  // UTF-8: 38 blocks, then the blank slot 2
  EXPECT_EQ(rows[10], cold + std::string(42, ' '));
  EXPECT_NE(run.rowWith("P R O G R A M   G R A P H Z E V"), 0);  // back at the menu

  // The announcement stood 1000 ms before the header.
  EXPECT_GE(run.tm.machine.clock.nowMs(), 1000);
}

}  // namespace
