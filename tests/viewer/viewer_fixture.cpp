/*
 * Makes slides that each carry their own 16-bit word, runs the viewer on a test machine and copies
 * the screen at each wait, so a test can tell which slide and topic row were showing. The recorder
 * joins the machine when a ViewerRun is built, so run() only has to start the program and the
 * shots pile up in order of the waits.
 */
#include "viewer/viewer_fixture.h"

#include "platform/code_page_866.h"
#include "platform/run_time_stop.h"
#include "viewer/slide_viewer.h"

namespace viewer_testing {

std::string slideFile(std::uint16_t maxColumn, std::uint16_t maxRow,
                      const std::vector<std::uint16_t>& words) {
  std::string bytes;
  auto put = [&](std::uint16_t w) {
    bytes += static_cast<char>(w & 0xFF);
    bytes += static_cast<char>(w >> 8);
  };
  put(maxColumn);
  put(maxRow);
  for (std::uint16_t w : words) put(w);
  return bytes;
}

int Shot::highlightedRow() const {
  int found = 0;
  for (int row = 7; row <= 13; ++row) {
    if (cell(11, row).background != 7) continue;
    // Rows start at 7, so 0 can only mean that none has matched yet.
    if (found != 0) return -1;
    found = row;
  }
  return found;
}

// Needs a graphics shot and x of at most 624: pixel() checks no bounds, and past column 639 it
// would read the next row.
int Shot::wordAt(int x, int y, int ink) const {
  int word = 0;
  for (int bit = 0; bit < 16; ++bit)
    if (pixel(x + bit, y) == ink) word |= 1 << bit;
  return word;
}

void ShotRecorder::waitBegins(dos::WaitKind kind) {
  Shot shot;
  shot.kind = kind;
  const dos::Graphics& g = machine.graphics;
  shot.graphics = g.active();
  // In text mode pixels stays empty.
  if (shot.graphics) {
    shot.backgroundColor = g.GetBkColor();
    shot.pixels.reserve(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        shot.pixels.push_back(static_cast<std::uint8_t>(g.GetPixel(x, y)));
  }
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column)
      shot.cells.push_back(machine.console.cell(column, row));
    shot.text += testing_support::screenRow(machine.console, row);
  }
  shots.push_back(std::move(shot));
}

std::vector<Shot> ShotRecorder::graphicsShots() const {
  std::vector<Shot> result;
  for (const Shot& s : shots)
    if (s.graphics) result.push_back(s);
  return result;
}

// Slides stay below 16, so no two share a word: topic 2, slide 3 gives 35.
int galleryWord(int topic, int slide) {
  return 16 * topic + slide;
}

ViewerRun::ViewerRun(std::string keys, char variant, bool graphics)
    : tm(std::move(keys), graphics), build(viewerBuild(variant)) {}

void ViewerRun::writeGallery() {
  for (int t = 1; t <= 7; ++t) {
    write("TT" + std::to_string(t), "TOPIC " + std::to_string(t) + "\r\n");
    for (int s = 1; s <= 8; ++s)
      write("P" + std::to_string(t) + std::to_string(s),
            slideFile(15, 0, {static_cast<std::uint16_t>(galleryWord(t, s))}));
  }
}

int ViewerRun::run() {
  try {
    return runViewer(tm.machine, build);
  } catch (const dos::RunTimeStop& stop) {
    stopLine = stop.line();
    return stop.code();
  }
}

}  // namespace viewer_testing
