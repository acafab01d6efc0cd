/*
 * Draws the marked curves over a labelled grid, with a short tone for each piece of curve.
 * drawGraph opens the graphics screen, cuts the abscissa range into segments five pixels wide and
 * interpolates the table at both ends of each one. pixelRow turns the values into screen rows on
 * each curve's own scale, and drawCurveMarker puts the curve's mark on some of the segments. The
 * ranges in GraphEngine must be set before the call; the segment counts gathered there are printed
 * once the screen is closed.
 */
#include <cmath>

#include "graphs/graph_engine.h"
#include "pieces/open_failure.h"
#include "platform/code_page_866.h"
#include "platform/keyboard.h"
#include "platform/pascal_format.h"
#include "platform/printable_name.h"
#include "shell/kestrel.h"

namespace {

using dos::keys::kEnter;
constexpr int kSegmentWidth = 5;
constexpr int kMarkerPeriod = 30;
constexpr double kScaleGuard = 1e-20;
constexpr int kToneMs = 10;

// The pixel row of a value on a curve's own scale; false when it lies beyond any screen
// coordinate (far outside the range, or a range of zero width).
bool pixelRow(double v, double lo, double hi, int bottom, int& py) {
  // Rows count downwards, so the scaled height is taken from the bottom: 50 on a scale of 0 to 200
  // with bottom 430 gives 107.5, rounded to 108, and row 322. The test comes before the conversion
  // to int, which is undefined for a value that does not fit, and its negated form turns away NaN
  // as well.
  const double scaled = std::round(bottom * (v - lo) / (hi - lo + kScaleGuard));
  if (!(scaled > -32768.0 && scaled < 32768.0)) return false;
  py = bottom - static_cast<int>(scaled);
  return true;
}

}  // namespace

void drawCurveMarker(Kestrel& k, int x, int y, std::uint8_t mark) {
  dos::Graphics& g = k.machine.graphics;
  for (int i = x - 4; i <= x + 4; ++i)
    for (int j = y - 4; j <= y + 4; ++j) g.PutPixel(i, j, k.state.colors.graphBackground);
  g.SetTextStyle(dos::DefaultFont, dos::HorizDir, 1);
  const char text[1] = {static_cast<char>(mark)};
  // The 8 x 8 glyph of the default font, begun at x - 3 and y - 3, stays inside the cleared
  // square.
  g.OutTextXY(x - 3, y - 3, std::string_view(text, 1));
}

void drawGraph(Kestrel& k, GraphEngine& e) {
  dos::Graphics& g = k.machine.graphics;
  dos::Console& con = k.console();
  dos::Clock& clock = k.machine.clock;
  const ColorSettings& colors = k.state.colors;
  DisplaySettings& display = k.state.display;

  const double xStep = (e.abscissaMax - e.abscissaMin) / 10;
  g.InitGraph(display.Gd, display.Gm, display.sg);
  if (const int result = g.GraphResult(); result != 0) {
    writeOpenFailure(con, result);
    k.script.scriptKeyPressed();
    return;
  }
  g.SetBkColor(colors.graphBackground);
  const int maxX = g.GetMaxX(), maxY = g.GetMaxY();
  // The margins hold the labels. With maxX 639 and maxY 479 the plot ends at column 559 and row
  // 430, and the grid steps are 55 and 43 pixels.
  const int plotRight = maxX - 80, plotBottom = maxY - 49;
  const int hStep = (maxY - 48) / 10, vStep = (maxX - 80) / 10;

  g.SetColor(colors.graphGridColor);
  for (int kk = 0; kk * hStep < maxY - 48; ++kk) {
    const int y = kk * hStep;
    g.Line(0, y, maxX - 81, y);
    // The top line gets no label, which would begin above the screen. The labels run from 1 down
    // to 0 as fractions of a range, because each curve has its own scale.
    if (y > 4) {
      g.SetColor(colors.graphSymbolColor);
      g.OutTextXY(plotRight, y - 4, dos::formatFixed(1.0 - 0.1 * kk, 9, 4));
      g.SetColor(colors.graphGridColor);
    }
  }
  for (int kk = 0; kk * vStep < plotRight; ++kk) {
    const int x = kk * vStep;
    g.Line(x, 0, x, plotBottom);
    if (x > 40) {
      g.SetColor(colors.graphSymbolColor);
      g.OutTextXY(x - 40, maxY - 46, dos::formatFixed(e.abscissaMin + kk * xStep, 9, 4));
      g.SetColor(colors.graphGridColor);
    }
  }

  g.SetColor(colors.graphCurveColor);
  // The last segment may be cut short: for plotRight 559 there are 112 segments, and the last runs
  // from pixel 555 to 559.
  const int nSeg = plotRight / kSegmentWidth + 1;
  const double dx = (e.abscissaMax - e.abscissaMin) / nSeg;
  int pairs = 0;
  CurveValues v1{}, v2{};
  for (int s = 1; s <= nSeg; ++s) {
    const double x1 = e.abscissaMin + (s - 1) * dx;
    double x2 = x1 + dx;
    // Rounding could carry the last end past the range, and with the default range past the
    // table's last time, which would lose the segment.
    if (x2 > e.abscissaMax) x2 = e.abscissaMax;
    const int px1 = kSegmentWidth * (s - 1);
    int px2 = px1 + kSegmentWidth;
    if (px2 > plotRight) px2 = plotRight;

    interpolateRecords(con, e.table, x1, e.curves, v1, e.graphStatus);
    if (e.graphStatus == 0) interpolateRecords(con, e.table, x2, e.curves, v2, e.graphStatus);
    if (e.graphStatus == 0) {
      for (int r = 1; r <= e.curves; ++r) {
        // Counted before any curve is skipped, so the markers keep their rhythm: with ten curves
        // each gets one on every third interpolated segment, 15 pixels apart.
        ++pairs;
        int py1 = 0, py2 = 0;
        const bool inRange = pixelRow(v1[r], e.ordinateMin[r], e.ordinateMax[r], plotBottom, py1) &&
                             pixelRow(v2[r], e.ordinateMin[r], e.ordinateMax[r], plotBottom, py2);
        // A segment with an end on or outside the frame is dropped whole, not clipped.
        if (!inRange || !(py1 > 0 && py1 < plotBottom && py2 > 0 && py2 < plotBottom)) continue;
        const std::uint8_t mark = k.state.graphs.selection.curveMark[r];
        if (mark == ' ') continue;
        g.Line(px1, py1, px2, py2);
        // The higher the point, the higher the tone: row 322 with maxY 479 gives 1590 Hz.
        clock.toneOn(10 * (maxY - py1) + 20);
        clock.delay(kToneMs);
        clock.toneOff();
        if (pairs % kMarkerPeriod == r) drawCurveMarker(k, px1, py1, mark);
      }
    }
    // The status is the index, so it must stay within 0 to 4. It is cleared afterwards because
    // interpolateRecords sets it only on failure, and one bad segment would otherwise stop all
    // later ones.
    ++e.segmentCounts[static_cast<std::size_t>(e.graphStatus)];
    e.graphStatus = 0;
  }

  g.SetTextStyle(dos::DefaultFont, dos::HorizDir, 1);
  g.SetColor(colors.graphSymbolColor);
  g.OutTextXY(1, maxY - 26, std::string("Press any key        var "_dos) + screenName(display.sf));
  g.MoveTo(1, maxY - 10);
  // Keys typed before Enter are written onto the picture; after Enter one more key is awaited
  // before the screen closes.
  for (std::uint8_t key; (key = k.script.readScriptKey()) != kEnter;) {
    const char text[1] = {static_cast<char>(key)};
    g.OutText(std::string_view(text, 1));
  }
  k.script.readScriptKey();
  g.CloseGraph();

  con.write("ERROR=   1         2         3         4"_dos);
  con.endLine();
  // Ten places each, to stand under the digits of the heading; count 0, the segments without an
  // error, is not shown.
  for (int s = 1; s <= 4; ++s) con.writeInteger(e.segmentCounts[static_cast<std::size_t>(s)], 10);
  con.endLine();
  k.script.skipScriptLine();
}
