// Small handmade result files with field blocks, and a run of the field driver on a headless
// machine that keeps the picture as it stood at each key wait on the graphics screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/plot_fields.h"
#include "platform/run_time_stop.h"
#include "shell/kestrel.h"
#include "support/kestrel_run.h"
#include "support/key_lines.h"
#include "support/test_machine.h"

namespace fields_fixtures {

// Lines joined with CR LF, as the solver writes them.
inline std::string dosLines(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// Lines 1 to 6 of a header, then line 7 (which the field driver reads as body).
inline std::string header(int NN, int MM, const std::string& extra1 = "1.0") {
  return dosLines({"FIELD TEST          1", " " + std::to_string(NN) + " " + std::to_string(MM),
                   " 1000.0 0.0 0.71 1.0", " " + extra1 + " 0.5 0.00125", " 0.0001 0.001 1.5",
                   " 0.0 0.0", "- no boundary values"});
}

// A record start with its two lines that the field driver passes over.
inline std::string recordStart(const std::string& time) {
  return dosLines({"T= " + time + "   step 100", "  passed over", "  passed over"});
}

// A summary line: the 20-character label, then max, two integers, min, two integers, third.
inline std::string summary(char code, const std::string& maxValue, const std::string& minValue,
                           const std::string& thirdValue) {
  std::string label = std::string(1, code) + " quantity";
  label.resize(20, ' ');
  return dosLines({label + " " + maxValue + " 3 4 " + minValue + " 5 6 " + thirdValue});
}

// "M" and the code, the rows, and the line after the block that the driver passes over.
inline std::string block(char code, std::initializer_list<std::string> rows) {
  std::string s = dosLines({std::string("M") + code + " field block"});
  for (const std::string& r : rows) s += r + "\r\n";
  return s + "after the block\r\n";
}

using key_lines::keys;

// The framebuffer's visible colours at the latest key wait on the graphics screen (the one
// for the key after the picture, when everything has been drawn).
struct PictureCapture : dos::MachineObserver {
  explicit PictureCapture(dos::Machine& m) : machine(m) { m.addObserver(this); }
  void waitBegins(dos::WaitKind) override {
    const dos::Graphics& g = machine.graphics;
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(testing_support::screenRow(machine.console, r));
    textScreens.push_back(std::move(rows));
    if (!g.active()) return;
    ++graphicsWaits;
    width = g.width();
    height = g.height();
    pixels.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pixels[static_cast<std::size_t>(y * width + x)] =
            static_cast<std::uint8_t>(g.visibleColor(x, y));
  }
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  dos::Machine& machine;
  std::vector<std::uint8_t> pixels;
  // The text screen at every wait, rows 1..25 as UTF-8 at [0..24].
  std::vector<std::vector<std::string>> textScreens;
  int width = 0, height = 0, graphicsWaits = 0;
};

struct FieldRun : testing_support::KestrelRun {
  explicit FieldRun(bool graphics = true, unsigned threads = 0)
      : KestrelRun({}, {}, graphics, threads) {
    state.display.sf = "a.dat";
    // Colours that tell every part of the picture apart.
    state.colors.fieldBackground = 1;
    state.colors.fieldColdColor = 2;
    state.colors.fieldHotColor = 12;
    state.colors.fieldSymbolColor = 14;
  }
  // Writes the file and runs the driver on it; false when the run ended by a stop.
  bool run(const std::string& content, const std::string& keys, const std::string& name = "a.dat") {
    tm.folder.write(name, content);
    return runOn(name, keys);
  }
  bool runOn(const std::string& name, const std::string& keys) {
    script.openText(keys);
    picture.pixels.clear();
    picture.graphicsWaits = 0;
    picture.textScreens.clear();
    try {
      plotFields(k, name);
    } catch (const dos::RunTimeStop&) {
      return false;
    }
    return true;
  }
  std::string text(int column, int row, int length) const {
    return testing_support::screenText(tm.machine.console, column, row, length);
  }
  // The rows that hold the given text, 1-based; 0 when none does.
  int rowWith(const std::string& utf8) const {
    for (int r = 1; r <= 25; ++r)
      if (row(r).find(utf8) != std::string::npos) return r;
    return 0;
  }
  const FieldState& fields() const { return state.fields; }

  PictureCapture picture{tm.machine};
};

using testing_support::trimmed;

}  // namespace fields_fixtures
