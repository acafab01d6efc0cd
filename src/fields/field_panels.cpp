/*
 * Draws the four field slots as halftone panels. The layout is computed first from the screen
 * size, the pixel aspect and extra1; then each used slot is sampled cell by cell, the sample
 * becomes a level 0..9, and the level becomes a 3 x 3 pixel pattern in two colours.
 * drawFieldPanels runs the whole sequence between InitGraph and CloseGraph and leaves the key that
 * ends the picture in the visit's pendingKey.
 */
#include "fields/field_panels.h"

#include <cmath>
#include <string_view>

#include "fields/field_visit.h"
#include "platform/graphics.h"
#include "shell/kestrel.h"
#include "shell/open_failure.h"

namespace {

// Starts from panels that fill the screen and shrinks one direction until width / height is k.
// With maxX 639, maxY 479 and k 1 the free panel is 294 by 211 pixels; a height of 294 does not
// fit, so the width becomes 211: xL 212, xR 516, and nx and ny are both 68.
PanelLayout layoutForRatio(int maxX, int maxY, double k) {
  PanelLayout p;
  p.xR = maxX - 40;
  p.yB = maxY - 28;
  p.xM = (p.x0 + p.xR) / 2 + 5;
  p.xL = p.xM - 10;
  p.yM = (p.y0 + p.yB) / 2 + 5;
  p.yT = p.yM - 10;
  // Kept as reals until one is chosen: the other may be far outside the int range.
  const double h = std::trunc((p.xL - p.x0) / k);
  const double w = std::trunc((p.yT - p.y0) * k);
  if (p.y0 + h < p.yT) {
    p.yT = p.y0 + static_cast<int>(h);
    p.yB = p.yM + static_cast<int>(h);
  } else {
    p.xL = p.x0 + static_cast<int>(w);
    p.xR = p.xM + static_cast<int>(w);
  }
  p.nx = ((p.xL - 3) - (p.x0 + 3)) / 3;
  p.ny = ((p.yT - 3) - (p.y0 + 3)) / 3;
  return p;
}

// Dot offsets of levels 0..4 from the cell's centre; levels 5..9 mirror them.
struct Dot {
  int dx, dy;
};
// The row number is also the number of dots, which paintLevelCell relies on for its loop.
constexpr Dot kDots[5][4] = {
    {},
    {{0, 0}},
    {{+1, -1}, {-1, +1}},
    {{-1, -1}, {0, +1}, {+1, 0}},
    {{-1, 0}, {0, -1}, {0, +1}, {+1, 0}},
};

// The tests are negated so that a NaN ends up as 9 instead of reaching the cast. 0.37 gives 3, and
// a negative value gives 0.
int levelOf(double s) {
  const double t = std::trunc(10 * s);
  if (!(t < 9)) return 9;  // 10 (a value of 1.0) and above
  if (!(t > 0)) return 0;
  return static_cast<int>(t);
}

}  // namespace

PanelLayout layoutFieldPanels(int maxX, int maxY, int xasp, int yasp, double extra1) {
  const double square = static_cast<double>(yasp) / xasp;
  if (extra1 > 0) {
    PanelLayout p = layoutForRatio(maxX, maxY, square * extra1);
    if (p.nx > 1 && p.ny > 1) return p;
  }
  PanelLayout p = layoutForRatio(maxX, maxY, square);
  p.squareFallback = true;
  return p;
}

void paintLevelCell(dos::Graphics& g, int px, int py, int level, int cold, int hot) {
  if (level < 0) level = 0;
  if (level > 9) level = 9;
  int fill = cold, dot = hot, n = level;
  // The number of hot pixels in the cell equals the level: level 7 fills nine with hot and sets 9
  // - 7 = 2 back to cold.
  if (level > 4) fill = hot, dot = cold, n = 9 - level;
  for (int x = px - 1; x <= px + 1; ++x)
    for (int y = py - 1; y <= py + 1; ++y) g.PutPixel(x, y, fill);
  for (int i = 0; i < n; ++i) g.PutPixel(px + kDots[n][i].dx, py + kDots[n][i].dy, dot);
}

void paintFieldPanel(dos::Graphics& g, const FieldGrid& grid, int NN, int MM, double uFrom,
                     double uTo, double vFrom, double vTo, int X0, int Y0, int nx, int ny, int cold,
                     int hot) {
  if (nx <= 1 || ny <= 1) return;  // no step between cells
  // Dividing by one less than the count puts the first cell on uFrom and the last on uTo: 68 cells
  // over 0..1 step by 1/67.
  const double du = (uTo - uFrom) / (nx - 1), dv = (vTo - vFrom) / (ny - 1);
  for (int j = 1; j <= ny; ++j) {
    const double v = vFrom + dv * (j - 1);
    const int py = Y0 + 3 * (j - 1);
    for (int i = 1; i <= nx; ++i) {
      const double u = uFrom + du * (i - 1);
      const int px = X0 + 3 * (i - 1);
      paintLevelCell(g, px, py, levelOf(sampleField(grid, NN, MM, u, v)), cold, hot);
    }
  }
}

void drawFieldPanels(FieldVisit& v) {
  Kestrel& k = v.k;
  auto& g = k.machine.graphics;
  auto& display = k.state.display;
  const auto& colors = k.state.colors;
  const auto& fields = k.state.fields;

  g.InitGraph(display.Gd, display.Gm, display.sg);
  if (const int result = g.GraphResult(); result != 0) {
    reportOpenFailure(k, result);
    return;
  }
  g.SetBkColor(colors.fieldBackground);
  const int maxX = g.GetMaxX(), maxY = g.GetMaxY();
  std::uint16_t xasp = 0, yasp = 0;
  g.GetAspectRatio(xasp, yasp);
  const PanelLayout p = layoutFieldPanels(maxX, maxY, xasp, yasp, v.extra1);

  struct Corner {
    int left, top, right, bottom;
  };
  // The order ties slots to places: 1 upper left, 2 upper right, 3 lower left, 4 lower right, as
  // with the captions below.
  const Corner panels[4] = {{p.x0, p.y0, p.xL, p.yT},
                            {p.xM, p.y0, p.xR, p.yT},
                            {p.x0, p.yM, p.xL, p.yB},
                            {p.xM, p.yM, p.xR, p.yB}};
  for (const Corner& c : panels) {
    g.Line(c.left, c.top, c.right, c.top);
    g.Line(c.right, c.top, c.right, c.bottom);
    g.Line(c.right, c.bottom, c.left, c.bottom);
    g.Line(c.left, c.bottom, c.left, c.top);
  }
  for (std::size_t s = 0; s < 4; ++s) {
    if (!fields.fieldSlotUsed[s]) continue;
    paintFieldPanel(g, fields.fieldSlots[s], v.NN, v.MM, 0, 1, 0, 1, panels[s].left + 5,
                    panels[s].top + 5, p.nx, p.ny, colors.fieldColdColor, colors.fieldHotColor);
  }

  g.SetTextStyle(dos::DefaultFont, dos::HorizDir, 1);
  g.SetColor(colors.fieldSymbolColor);
  g.OutTextXY(p.x0, 1, fields.fieldCaptions[0]);
  g.OutTextXY(p.xM, 1, fields.fieldCaptions[1]);
  g.OutTextXY(p.x0, p.yB + 1, fields.fieldCaptions[2]);
  g.OutTextXY(p.xM, p.yB + 1, fields.fieldCaptions[3]);

  g.SetTextStyle(dos::DefaultFont, dos::HorizDir, 1);
  g.MoveTo(1, maxY - 10);
  for (std::uint8_t key = k.script.readScriptKey(); key != field_keys::kEnter;
       key = k.script.readScriptKey()) {
    const char ch = static_cast<char>(key);
    g.OutText(std::string_view(&ch, 1));
  }
  // The Enter that ended the text is dropped; this further key is read before CloseGraph, so the
  // picture stays up until it arrives.
  v.pendingKey = k.script.readScriptKey();
  g.CloseGraph();
}
