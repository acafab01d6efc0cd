// Headless kestrel as a pipe runs it: the key script plays, and once it is used up standard
// input gives the keys, a byte a key and a line for each number or text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "graphs/result_fixtures.h"
#include "support/files.h"
#include "support/key_lines.h"
#include "support/shell.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace graphs_fixtures;

struct PipedRun {
  int status = -1;
  std::string errors, texts;  // standard error; every snapshot's text, one after the other
  int pictures = 0;           // snapshots of the graphics screen
};

// The script sets sf to RUN.DAT, reaches the abscissa dialog of its graph and ends there.
PipedRun runWithKeys(const std::string& keys) {
  testing_support::TempFolder folder;
  const fs::path dir = folder.path();
  std::string file = headerLines1to6() + boundaryLine();
  for (int i = 0; i < 3; ++i) file += recordStart(i) + summary('1', 0.5 * i, 0, 0);
  folder.write("RUN.DAT", file);
  using namespace key_lines;
  std::string script = repeat(kUp, 4) + kEnter + kUp + kEnter;  // the settings table, sf
  script += typed("RUN.DAT") + kEnter + kEnter + key('x');      // the new sf; OK; the menu
  script += kUp + kEnter + kEnter + key('a') + kEnter;          // the graph entry; header; curve 1
  script += kEnter;  // draw: the analysis, then the dialog
  folder.write("protokol.dem", script);
  folder.write("keys", keys);
  PipedRun run;
  testing_support::shell("cd " + testing_support::quoted(dir.string()) + " && " +
                             testing_support::quoted(KESTREL_PROGRAM) +
                             " --display=headless --fast --snapshots=out <keys 2>errors",
                         &run.status);
  run.errors = testing_support::readFile(dir / "errors");
  for (const auto& entry : fs::directory_iterator(dir / "out"))
    if (entry.path().extension() == ".txt")
      run.texts += testing_support::readFile(entry.path());
    else if (entry.path().extension() == ".png")
      ++run.pictures;
  return run;
}

TEST(HeadlessKeyboard, APipeOfKeysFinishesARunTheScriptLeftHalfway) {
  // The abscissa limits typed after a key; Enter for both ordinate proposals and the
  // go-ahead; a caption under the picture and one more key; Down and Enter: the end entry.
  const PipedRun run = runWithKeys(std::string("x0 2\r\r\r\rHi\r \0P\r", 15));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_NE(run.texts.find("\n0 2 "), std::string::npos);  // the typed line, echoed
  EXPECT_GE(run.pictures, 3);                              // the graph, while the caption was typed
}

TEST(HeadlessKeyboard, AtTheEndOfStandardInputTheProgramStops) {
  const PipedRun run = runWithKeys("x0 2\r");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "kestrel: keyboard input has ended; the program stops here\n");
}

}  // namespace
