// Headless kestrel as a pipe runs it: the key script plays, and once it is used up standard
// input gives the keys, a byte a key and a line for each number or text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "graphs/result_fixtures.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace graphs_fixtures;

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
  const std::string up = "0 #0\r\n0 #72\r\n", enter = "0 #13\r\n";
  std::string script = up + up + up + up + enter + up + enter;  // the settings table, sf
  for (const char c : std::string("RUN.DAT")) script += std::string("0 ") + c + "\r\n";
  script += enter + enter + "0 x\r\n";               // the new sf; OK, back to the menu
  script += up + enter + enter + "0 a\r\n" + enter;  // the graph entry; header; curve 1
  script += enter;                                   // draw: the analysis, then the dialog
  folder.write("protokol.dem", script);
  folder.write("keys", keys);
  const std::string command = "cd '" + dir.string() + "' && '" + KESTREL_PROGRAM +
                              "' --display=headless --fast --snapshots=out <keys 2>errors";
  PipedRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.errors = contentOf(dir / "errors");
  for (const auto& entry : fs::directory_iterator(dir / "out"))
    if (entry.path().extension() == ".txt")
      run.texts += contentOf(entry.path());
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
