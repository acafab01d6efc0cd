// A slide viewer run on a test machine: slide and caption files made on the spot, and what the
// machine showed at every wait for a key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine_observer.h"
#include "support/test_machine.h"
#include "viewer/viewer_build.h"

namespace viewer_testing {

// The bytes of a slide file: maxColumn, maxRow, then the words as given (little-endian).
std::string slideFile(std::uint16_t maxColumn, std::uint16_t maxRow,
                      const std::vector<std::uint16_t>& words);

// What the machine showed when a wait began.
struct Shot {
  dos::WaitKind kind;
  bool graphics = false;
  std::vector<std::uint8_t> pixels;  // colour indices as drawn (0 = undrawn), graphics only
  int backgroundColor = 0;
  std::vector<dos::Cell> cells;  // the text screen, row by row
  std::string text;              // the text screen as UTF-8, rows joined without breaks

  int pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * 640 + x]; }
  const dos::Cell& cell(int column, int row) const {
    return cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
  }
  // The topic row shown highlighted (background 7 at column 11), 0 when none, -1 when several.
  int highlightedRow() const;
  // The 16 pixels from (x, y) read as a word, bit 0 leftmost: a bit is set where the colour
  // is ink.
  int wordAt(int x, int y, int ink) const;
};

struct ShotRecorder : dos::MachineObserver {
  explicit ShotRecorder(dos::Machine& m) : machine(m) { m.addObserver(this); }
  void waitBegins(dos::WaitKind kind) override;
  std::vector<Shot> graphicsShots() const;
  dos::Machine& machine;
  std::vector<Shot> shots;
};

// Slide s of topic t (1-based) shows the word 16 * t + s in its single row, 16 pixels wide.
int galleryWord(int topic, int slide);

struct ViewerRun {
  explicit ViewerRun(std::string keys, char variant = 'a', bool graphics = true);
  // Writes every slide (as galleryWord) and every caption (one line "TOPIC t").
  void writeGallery();
  void write(const std::string& name, const std::string& bytes) { tm.folder.write(name, bytes); }
  // Runs the program; the exit status, or the code of a run-time stop.
  int run();

  testing_support::TestMachine tm;
  ShotRecorder recorder{tm.machine};
  ViewerBuild build;
  std::string stopLine;  // the line of a run-time stop, empty without one
};

}  // namespace viewer_testing
