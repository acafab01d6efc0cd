// A result file of one's own, as a new user works it: flow_solver makes it in a fresh folder,
// and kestrel --keyboard, given that folder, takes its keys from standard input from the first
// one, through the settings, a graph and a field picture. The same keys played as a key script
// give the same pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/key_lines.h"
#include "support/shell.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::quoted;

// The keys as the keyboard gives them (an extended key is 0 and its code), in two parts: the
// graph ends with a line skip of the script, which a script needs a line for.
const std::string kUp("\0H", 2), kDown("\0P", 2), kRight("\0M", 2);
const std::string kToGraph = kUp + kUp + kUp + kUp + "\r" + kUp + "\r" +  // settings, sf
                             "MYRUN.RES\r\rx" +                           // typed; OK; the menu
                             kUp + "\r\r" +          // the graph entry; the header
                             kRight + "a" + kDown +  // P- on curve 1
                             kRight + kRight + kRight + kRight + kRight + kRight + kRight + kRight +
                             "b" +                   // W+ on curve 2
                             "\r\r\r\r\r\rMine\r ";  // build, draw, the ranges; caption
const std::string kToFields = kUp + kUp + "\r\r" +   // the field entry; the header
                              "1\r\r" +              // stream function to slot 1
                              "\r" +                 // past the vorticity
                              "2\r " +               // temperature to slot 2, draw
                              "\r0\r" +              // the picture, then the characters
                              kDown + "\r";          // the end entry

// The same keys as key script lines.
std::string scriptLines(const std::string& keys) {
  std::string lines;
  bool extended = false;
  for (const char c : keys) {
    const auto byte = static_cast<unsigned char>(c);
    if (extended || byte == 0 || byte == 13) {
      lines += key_lines::code(byte);
    } else {
      lines += key_lines::key(c);
    }
    extended = byte == 0 && !extended;
  }
  return lines;
}

struct Pictures {
  int status = -1;
  std::string errors;
  std::vector<std::string> graphics;  // the PNGs in order, a picture shown for several waits once
  std::string characters;             // the text screen with the character picture
};

Pictures run(const fs::path& folder, const std::string& arguments, const std::string& keys) {
  testing_support::TempFolder out;
  out.write("keys", keys);
  Pictures p;
  testing_support::shell("cd " + quoted(out.path().string()) + " && " + quoted(KESTREL_PROGRAM) +
                             " --display=headless --fast --snapshots=snaps " + arguments + " " +
                             quoted(folder.string()) + " <keys 2>errors",
                         &p.status);
  p.errors = testing_support::readFile(out.path() / "errors");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(out.path() / "snaps")) files.push_back(entry);
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string bytes = testing_support::readFile(file);
    if (file.extension() == ".png" && (p.graphics.empty() || p.graphics.back() != bytes))
      p.graphics.push_back(bytes);
    if (file.extension() == ".txt" && bytes.find("Press ENTER") != std::string::npos)
      p.characters = bytes;
  }
  return p;
}

TEST(KeyboardScenario, AFileOfOnesOwnGivesItsGraphAndFieldsFromTheKeyboardAsFromAScript) {
  testing_support::TempFolder runs, played;
  const std::string solver = testing_support::shell(
      quoted(FLOW_SOLVER_PROGRAM) +
      " --title 'MY RUN' --grid 11 11 --grt 14084.507 --pr 0.71 --tlf 1 --tri 0 --t0 0.5"
      " --dtaug 0.01 --tauf 0.1 --fields-every 5 --out " +
      quoted((runs.path() / "MYRUN.RES").string()) + " 2>&1");
  ASSERT_TRUE(fs::exists(runs.path() / "MYRUN.RES")) << solver;
  fs::copy_file(runs.path() / "MYRUN.RES", played.path() / "MYRUN.RES");
  // A script in the folder would be read without --keyboard: it is not.
  runs.write("protokol.dem", key_lines::kDown + key_lines::kEnter);

  const Pictures keyboard = run(runs.path(), "--keyboard", kToGraph + kToFields);
  EXPECT_EQ(keyboard.status, 0) << keyboard.errors;
  EXPECT_EQ(keyboard.errors, "");
  played.write("protokol.dem", scriptLines(kToGraph) +
                                   "the graph's line skip passes this line\r\n" +
                                   scriptLines(kToFields));
  const Pictures script = run(played.path(), "", "");
  EXPECT_EQ(script.status, 0) << script.errors;

  // The graph while its caption is typed, then the four field panels.
  ASSERT_GE(keyboard.graphics.size(), 2u);
  EXPECT_TRUE(keyboard.graphics == script.graphics)
      << keyboard.graphics.size() << " pictures from the keyboard, " << script.graphics.size()
      << " from the script";
  EXPECT_NE(keyboard.characters.find("Ф 0.0500 MYRUN.RES"), std::string::npos)
      << keyboard.characters;
  EXPECT_EQ(keyboard.characters, script.characters);
}

}  // namespace
