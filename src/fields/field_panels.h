// The graphical picture of the four slots: framed halftone panels in two rows and two
// columns, the captions, and a line of text typed under the picture.
#pragma once

#include <cstdint>

struct FieldGrid;
struct FieldVisit;
namespace dos {
class Graphics;
}

// Screen pixels of the four panels, computed once per picture.
struct PanelLayout {
  int x0 = 1, y0 = 18;  // top-left of the upper left panel
  int xL = 0, xM = 0, xR = 0;
  int yT = 0, yM = 0, yB = 0;
  int nx = 0, ny = 0;  // sampling cells across and down one panel
  // extra1 gave no usable layout (0 or below, or too few cells): square panels instead.
  bool squareFallback = false;
};

// Panels whose width-to-height ratio is extra1, corrected by the pixel aspect.
PanelLayout layoutFieldPanels(int maxX, int maxY, int xasp, int yasp, double extra1);

// One 3 x 3 cell of level 0..9 (clamped) centred at (px, py).
void paintLevelCell(dos::Graphics& g, int px, int py, int level, int cold, int hot);
// nx x ny cells from the centre (X0, Y0) on, sampling the part [uFrom, uTo] x [vFrom, vTo].
void paintFieldPanel(dos::Graphics& g, const FieldGrid& grid, int NN, int MM, double uFrom,
                     double uTo, double vFrom, double vTo, int X0, int Y0, int nx, int ny, int cold,
                     int hot);

// Graphics on, the picture, typed text until Enter, one more key into pendingKey, graphics
// off. On a graphics start failure: the report, one pause line, pendingKey unchanged.
void drawFieldPanels(FieldVisit& visit);
