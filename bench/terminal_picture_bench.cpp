// A frame of a block picture in the terminal: the graphics screen read, scaled to the cells
// of the terminal and its texts laid over them, as the terminal display does at each frame.
#include <benchmark/benchmark.h>

#include "frontends/terminal_picture.h"
#include "platform/graphics.h"

namespace {

// A graph's screen: a grid, a curve and the labels beside and under it.
dos::Graphics graphScreen() {
  dos::Graphics g;
  std::int16_t driver = 0, mode = 0;
  g.InitGraph(driver, mode, "");
  g.SetColor(7);
  for (int k = 0; k < 10; ++k) {
    g.Line(0, k * 43, 559, k * 43);
    g.Line(k * 56, 0, k * 56, 430);
  }
  g.SetColor(15);
  for (int x = 0; x < 560; ++x) g.PutPixel(x, 430 - (x * x) / 730, 15);
  for (int k = 1; k < 10; ++k) {
    g.OutTextXY(560, k * 43 - 4, "   0.9000");
    g.OutTextXY(k * 56 - 40, 434, "   1.0000");
  }
  g.OutTextXY(1, 454, "Press any key        var RUN1.DAT");
  return g;
}

void BM_TerminalBlockFrame(benchmark::State& state) {
  const dos::Graphics g = graphScreen();
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  const auto glyphs = static_cast<frontends::CellGlyphs>(state.range(2));
  for (auto _ : state) {
    const frontends::IndexedPicture picture = frontends::pictureOf(g);
    std::vector<frontends::BlockCell> cells = frontends::blockCells(picture, columns, rows, glyphs);
    if (state.range(3)) frontends::drawTexts(cells, columns, rows, picture, g.visibleTexts());
    benchmark::DoNotOptimize(cells.data());
  }
}
// The picture of an 80 x 26 terminal (69 x 26 cells) in quadrants, of a 200 x 60 one
// (160 x 60) in sextants; without the texts (0) and with them (1).
constexpr int kQuadrants = static_cast<int>(frontends::CellGlyphs::Quadrants);
constexpr int kSextants = static_cast<int>(frontends::CellGlyphs::Sextants);
BENCHMARK(BM_TerminalBlockFrame)
    ->Args({69, 26, kQuadrants, 0})
    ->Args({69, 26, kQuadrants, 1})
    ->Args({160, 60, kSextants, 0})
    ->Args({160, 60, kSextants, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
