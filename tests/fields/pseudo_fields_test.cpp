/*
 * Checks how field values turn into shaded characters, first by printing a single panel on a bare
 * console and then by a whole visit driven by scripted keys. The visit reads a small file into one
 * slot, types its caption and ends on the character picture, whose rows and columns are then
 * compared.
 */
#include "fields/pseudo_fields.h"

#include <gtest/gtest.h>

#include "field_fixtures.h"
#include "fields/field_grid.h"

namespace {

using namespace fields_fixtures;

TEST(PseudoFields, ShadesOfValues) {
  // Negative values below -0.1 show as a blank, like the highest ones (the halftone draws
  // them as the coldest level instead).
  const struct {
    double value;
    const char* shown;
  } cases[] = {{1.0, " "}, {0.95, " "}, {0.0, "█"},   {0.25, "█"},  {0.35, "▓"},
               {0.5, "▒"}, {0.75, "░"}, {-0.15, " "}, {-0.05, "█"}, {3.0, " "}};
  for (const auto& c : cases) {
    testing_support::TestMachine tm;
    FieldGrid grid;
    grid.values.fill(c.value);
    // Moves the cursor off its start, so the check passes only if the panel places its own
    // characters from column 2, row 3.
    tm.machine.console.write("xxxx");
    printFieldPanel(tm.machine.console, grid, 3, 3, 0, 1, 0, 1, 2, 3, 2, 2);
    EXPECT_EQ(testing_support::screenText(tm.machine.console, 2, 3, 2),
              std::string(c.shown) + c.shown)
        << c.value;
    EXPECT_EQ(testing_support::screenText(tm.machine.console, 2, 4, 2),
              std::string(c.shown) + c.shown)
        << c.value;
  }
  EXPECT_EQ(levelCharacter(-1), ' ');
  EXPECT_EQ(levelCharacter(11), ' ');
  EXPECT_EQ(levelCharacter(2), 219);
  EXPECT_EQ(levelCharacter(4), 178);
  EXPECT_EQ(levelCharacter(6), 177);
  EXPECT_EQ(levelCharacter(8), 176);
}

TEST(PseudoFields, FourPanelsCaptionsAndPressEnter) {
  FieldRun run;
  auto& captions = run.state.fields.fieldCaptions;
  captions[0] = "one";
  captions[2] = "three";
  // Begins at column 41, so the forty digits reach column 80 and the last five letters run on to
  // row 13.
  captions[3] = std::string(40, '4') + "wraps";
  // A temperature block of zeros (full blocks) into slot 2, then "0" at the legend; every key
  // but Enter is ignored on the picture.
  const std::string file = header(3, 3) + block('3', {"0 0 0", "0 0 0", "0 0 0"});
  // The "k" answers the caption question without joining the caption. The final Enter is what
  // leaves the picture, so a key that left it sooner would leave the script unexhausted.
  ASSERT_TRUE(
      run.run(file, keys({"#13", "2", "k"}) + "two\r\n" + keys({"0", "x", " ", "#27", "#13"})));
  EXPECT_TRUE(run.script.exhausted());
  for (int r = 2; r <= 11; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(trimmed(run.text(1, r, 40)), "");  // slot 1 unused
    std::string full;
    for (int i = 0; i < 38; ++i) full += "█";
    EXPECT_EQ(run.text(41, r, 38), full);
    EXPECT_EQ(run.text(79, r, 2), "  ");
  }
  EXPECT_EQ(trimmed(run.text(1, 1, 40)), "one");
  EXPECT_EQ(trimmed(run.text(41, 1, 40)), "two");
  EXPECT_EQ(trimmed(run.text(1, 12, 40)), "three");
  EXPECT_EQ(run.text(41, 12, 40), std::string(40, '4'));
  EXPECT_EQ(trimmed(run.row(13)), "wraps");
  EXPECT_EQ(trimmed(run.row(23)), "");
  EXPECT_EQ(trimmed(run.row(24)), "");
  EXPECT_EQ(run.row(25), std::string(29, ' ') + "Press ENTER" + std::string(40, ' '));
  EXPECT_EQ(run.picture.graphicsWaits, 0);
}

}  // namespace
