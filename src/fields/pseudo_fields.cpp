/*
 * Draws the field slots as shaded text-mode pictures in a two by two arrangement. showPseudoFields
 * gives each used slot's grid to printFieldPanel, which samples it once per screen cell; levelOf
 * turns the sample into a level and levelCharacter turns that into a shade.
 */
#include "fields/pseudo_fields.h"

#include <cmath>

#include "fields/field_visit.h"
#include "platform/console.h"
#include "shell/kestrel.h"

namespace {

struct PanelPlace {
  int column, row;  // the panel's top-left cell; its caption stands one row above
};
// A panel fills columns 1 to 38 or 41 to 78 and rows 2 to 11 or 13 to 22, which leaves rows 1 and
// 12 for the captions.
constexpr PanelPlace kPanels[4] = {{1, 2}, {41, 2}, {1, 13}, {41, 13}};
constexpr int kPanelColumns = 38, kPanelRows = 10;

int levelOf(double s) {
  // Only the levels -1 to 10 have characters of their own; the rest show as a blank.
  const double t = std::trunc(10 * s);
  // Tested before the cast, because converting NaN or a huge double to int is undefined; the
  // negated comparisons catch NaN too. A value of 0.35 gives level 3.
  if (!(t > -2) || !(t < 11)) return 11;
  return static_cast<int>(t);
}

}  // namespace

std::uint8_t levelCharacter(int level) {
  switch (level) {
    case 0:
    case 1:
    case 2:
      return 219;
    case 3:
    case 4:
      return 178;
    case 5:
    case 6:
      return 177;
    case 7:
    case 8:
      return 176;
    default:
      return ' ';
  }
}

void levelChar(dos::Console& console, int level) {
  console.writeChar(levelCharacter(level));
}

void printFieldPanel(dos::Console& console, const FieldGrid& grid, int NN, int MM, double uFrom,
                     double uTo, double vFrom, double vTo, int x0, int y0, int nx, int ny) {
  if (nx <= 1 || ny <= 1) return;  // no step between samples
  // Both ends are sampled: 38 columns over 0 to 1 step by 1/37.
  const double du = (uTo - uFrom) / (nx - 1), dv = (vTo - vFrom) / (ny - 1);
  for (int j = 1; j <= ny; ++j) {
    const double v = vFrom + dv * (j - 1);
    console.moveCursor(x0, y0 + j - 1);
    for (int i = 1; i <= nx; ++i) {
      const double u = uFrom + du * (i - 1);
      levelChar(console, levelOf(sampleField(grid, NN, MM, u, v)));
    }
  }
}

void showPseudoFields(FieldVisit& v) {
  auto& console = v.k.console();
  const auto& fields = v.k.state.fields;
  console.clearWindow();
  for (std::size_t s = 0; s < 4; ++s) {
    if (!fields.fieldSlotUsed[s]) continue;
    printFieldPanel(console, fields.fieldSlots[s], v.NN, v.MM, 0, 1, 0, 1, kPanels[s].column,
                    kPanels[s].row, kPanelColumns, kPanelRows);
  }
  for (std::size_t s = 0; s < 4; ++s) {
    console.moveCursor(kPanels[s].column, kPanels[s].row - 1);
    console.write(fields.fieldCaptions[s]);
  }
  console.moveCursor(30, 25);
  console.write("Press ENTER");
  while (v.k.script.readScriptKey() != field_keys::kEnter) {
  }
}
