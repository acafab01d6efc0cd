// The graph engine: the scan of the table for its ranges, the axis-range dialogs, the
// go-ahead prompt and the drawing.
#pragma once

#include <array>
#include <cstdint>

#include "graphs/record_table.h"

struct Kestrel;

// What one run of the engine holds; the drawing reads it.
struct GraphEngine {
  const RecordTable& table;
  int curves = curveCount;
  double abscissaMin = 0, abscissaMax = 0;
  CurveValues ordinateMin{}, ordinateMax{};
  double timeMin = 0, timeMax = 0;
  CurveValues valueMin{}, valueMax{};
  std::int16_t graphStatus = 0;
  std::array<std::int16_t, 5> segmentCounts{};
};

// Runs the whole engine on the table with this many curves; returns in every case.
void runGraphEngine(Kestrel& k, const RecordTable& table, int curves);
// The scan with its progress screen; false (graphStatus 4) for an empty table.
bool analyseRecords(Kestrel& k, GraphEngine& e);
// The three range dialogs; replacement values come from the key script.
void askAxisRanges(Kestrel& k, GraphEngine& e);
// The picture on the graphics screen, the caption, and the statistics line on return.
void drawGraph(Kestrel& k, GraphEngine& e);
// Clears a 9 x 9 square centred on (x, y) and writes the mark in it.
void drawCurveMarker(Kestrel& k, int x, int y, std::uint8_t mark);
