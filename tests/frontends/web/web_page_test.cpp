// The programs of the web site in headless Chromium, as a person plays them: at every wait
// the canvas shows what the native program's headless snapshot of the same run shows (text
// screens drawn cell for cell through the font, graphics pixel for pixel), keys typed on the
// page reach the program as the PC keys, and the program's end stands on the page.
//
// The site is built by scripts/web.sh; without it (or without node and chromium) these tests
// are skipped, unless SUITE_WEB_REQUIRED is set, as in CI.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/pictures.h"
#include "support/shell.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

std::string numbered(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%05d", n);
  return name;
}

// The value of "key": "value" in a JSON line (values here hold no quotes).
std::string field(const std::string& line, const std::string& key) {
  const std::string start = "\"" + key + "\": \"";
  auto at = line.find(start);
  if (at == std::string::npos) {
    const std::string compact = "\"" + key + "\":\"";
    at = line.find(compact);
    if (at == std::string::npos) return {};
    at += compact.size();
  } else {
    at += start.size();
  }
  return line.substr(at, line.find('"', at) - at);
}

// For a text screen: the first cell (1-based column and row) whose glyph the canvas does not
// show as the snapshot has it, with the snapshot's character there; empty when none.
std::string firstDifferingCell(const Image& canvas, const Image& text, const std::string& lines) {
  for (int row = 0; row < 25; ++row)
    for (int column = 0; column < 80; ++column)
      for (int y = row * 16; y < row * 16 + 16; ++y)
        for (int x = column * 8; x < column * 8 + 8; ++x) {
          const int shownY = static_cast<int>((y + 0.5) * 480 / 400);
          if (canvas.at(x, shownY) == text.at(x, y)) continue;
          // The character: the column-th of the row's UTF-8 line.
          std::istringstream in(lines);
          std::string line;
          for (int r = 0; r <= row; ++r) std::getline(in, line);
          std::size_t at = 0;
          for (int c = 0; c < column && at < line.size(); ++c) do
              ++at;
            while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80);
          std::size_t end = at + 1;
          while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
          return "cell (" + std::to_string(column + 1) + ", " + std::to_string(row + 1) + ") '" +
                 line.substr(at, end - at) + "' is not drawn as its glyph";
        }
  return {};
}

fs::path siteFolder() {
  if (const char* site = std::getenv("SUITE_WEB_SITE")) return site;
  return sourcePath("build-web/site");
}

// The native programs of this build.
std::string builtProgram(const std::string& name) {
  return name == "kestrel" ? KESTREL_PROGRAM : PLOVER_A_PROGRAM;
}

class WebPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const bool required = std::getenv("SUITE_WEB_REQUIRED") != nullptr;
    std::string missing;
    if (!fs::exists(siteFolder() / "kestrel.html")) missing = "no web site (scripts/web.sh)";
    if (!haveProgram("node")) missing = "no node";
    if (!fs::exists(std::getenv("SUITE_CHROMIUM") ? std::getenv("SUITE_CHROMIUM")
                                                  : "/usr/bin/chromium"))
      missing = "no chromium";
    if (!missing.empty()) {
      if (required) FAIL() << missing;
      GTEST_SKIP() << missing;
    }
    work_ = fs::temp_directory_path() /
            ("suite-web-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(::getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
  }
  void TearDown() override {
    if (!work_.empty() && !HasFailure()) fs::remove_all(work_);
  }

  // The native program in the demonstration folder, headless on the virtual clock, with
  // these key bytes on its standard input.
  fs::path nativeSnapshots(const std::string& program, const std::string& keys) {
    const fs::path dir = work_ / "native";
    const fs::path input = work_ / "keys";
    std::ofstream(input, std::ios::binary) << keys;
    const std::string command = "cd " + quoted(sourcePath("demo").string()) + " && " +
                                quoted(builtProgram(program)) +
                                " --display=headless --fast --snapshots=" + quoted(dir.string()) +
                                " <" + quoted(input.string()) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1) ADD_FAILURE() << "cannot start " << command;
    return dir;
  }

  // The page played in the browser; its frames and page.json in the returned folder.
  fs::path playPage(const std::string& page, const std::vector<std::string>& keys) {
    const fs::path out = work_ / "page";
    std::string command =
        "node " + quoted(sourcePath("tests/frontends/web/drive_page.mjs").string()) + " " +
        quoted(siteFolder().string()) + " " + quoted(page) + " " + quoted(out.string());
    for (const std::string& key : keys) command += " " + quoted(key);
    command += " 2>" + quoted((work_ / "driver.log").string());
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << readFile(work_ / "driver.log");
    return out;
  }

  // Every frame of the page against the native snapshot of the same number: its wait, and
  // its picture. Returns the page's waits.
  std::vector<std::string> expectFramesMatch(const fs::path& native, const fs::path& page,
                                             std::size_t frames) {
    const std::vector<std::string> events = lines(readFile(native / "events.jsonl"));
    std::vector<std::string> snapshots;
    for (const std::string& e : events)
      if (e.rfind("{\"snapshot\"", 0) == 0) snapshots.push_back(e);
    const std::vector<std::string> shown = lines(readFile(page / "frames.jsonl"));
    EXPECT_EQ(shown.size(), frames);
    EXPECT_GE(snapshots.size(), shown.size());
    std::vector<std::string> waits;
    for (std::size_t i = 0; i < shown.size() && i < snapshots.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      const std::string& event = snapshots[i];
      waits.push_back(field(shown[i], "wait"));
      EXPECT_EQ(field(shown[i], "wait"), field(event, "wait")) << "wait " << n;
      const std::optional<Image> canvas = readPng((page / (numbered(n) + ".png")).string());
      if (!canvas) {
        ADD_FAILURE() << "wait " << n << ": no canvas picture";
        return waits;
      }
      std::optional<Image> expected;
      const bool graphics = field(event, "mode") == "graphics";
      if (graphics) {
        expected = readPng((native / (numbered(n) + ".png")).string());
      } else {
        const auto cells = cellsOfSnapshot(readFile(native / (numbered(n) + ".txt")),
                                           readFile(native / (numbered(n) + ".attr")));
        if (cells) expected = textPicture(*cells);
      }
      if (!expected) {
        ADD_FAILURE() << "snapshot " << n << " unreadable";
        return waits;
      }
      const std::string differs = difference(*canvas, *expected, {0, 0, 640, 480}, 640, 480);
      if (!differs.empty()) {
        const std::string cell =
            graphics
                ? std::string()
                : firstDifferingCell(*canvas, *expected, readFile(native / (numbered(n) + ".txt")));
        ADD_FAILURE() << "wait " << n << " (" << (graphics ? "graphics" : "text")
                      << "): " << (cell.empty() ? differs : cell + ", " + differs) << "; "
                      << keepPictures("web_wait_" + numbered(n), canvas, *expected);
        return waits;  // one picture tells enough
      }
    }
    return waits;
  }

  fs::path work_;
};

TEST_F(WebPageTest, KestrelPlaysItsDemonstrationAsTheNativeProgramAndShowsItsEnd) {
  const fs::path native = nativeSnapshots("kestrel", "");
  std::size_t snapshots = 0;
  for (const std::string& e : lines(readFile(native / "events.jsonl")))
    if (e.rfind("{\"snapshot\"", 0) == 0) ++snapshots;
  ASSERT_GT(snapshots, 100u);
  const fs::path page = playPage("kestrel.html?fast&record", {});
  const std::vector<std::string> waits = expectFramesMatch(native, page, snapshots);
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(waits.back(), "exit");

  // The script plays to its end entry: the keyboard never took over.
  for (const std::string& frame : lines(readFile(page / "frames.jsonl")))
    ASSERT_EQ(field(frame, "title"), "kestrel - demonstration - F9 takes the keyboard") << frame;
  const std::string result = readFile(page / "page.json");
  EXPECT_NE(result.find("\"ended\":{\"status\":0"), std::string::npos) << result;
  EXPECT_EQ(field(result, "documentTitle"), "kestrel - ended");
}

TEST_F(WebPageTest, KeysTypedInTheViewerPageChooseTopicsAndSlidesAsOnThePc) {
  // Two topics down, a topic's four pairs, a Cyrillic letter and an arrow (ignored on the
  // title screen), the topic above left after its first pair, then the end.
  const std::vector<std::string> keys = {"ArrowDown", "ArrowDown", "Enter",  "Enter",
                                         "Enter",     "Enter",     "Enter",  "ж",
                                         "ArrowUp",   "Enter",     "Escape", "Escape"};
  const std::string bytes = std::string("\0P\0P\r\r\r\r\r\xA6\0H\r\x1b\x1b", 15);
  const fs::path native = nativeSnapshots("plover_a", bytes);
  const fs::path page = playPage("plover_a.html?fast&record", keys);
  const std::vector<std::string> waits = expectFramesMatch(native, page, keys.size() + 1);
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(waits.back(), "exit");

  const std::string result = readFile(page / "page.json");
  EXPECT_NE(result.find("\"ended\":{\"status\":0"), std::string::npos) << result;
  EXPECT_NE(field(result, "status").find("plover_a has ended (exit status 0)"), std::string::npos)
      << result;
}

TEST_F(WebPageTest, SavePictureGivesThePngOfTheScreenAsADownload) {
  const fs::path page = playPage("plover_b.html?fast&record", {"F12", "Escape"});
  const fs::path saved = page / "downloads" / "plover_b-0001.png";
  const std::optional<Image> picture = readPng(saved.string());
  ASSERT_TRUE(picture) << "no " << saved;
  // The text screen as the machine holds it: 640 x 400, its first row the frame's corner.
  EXPECT_EQ(picture->width, 640);
  EXPECT_EQ(picture->height, 400);
  const std::optional<Image> canvas = readPng((page / "00001.png").string());
  ASSERT_TRUE(canvas);
  EXPECT_EQ(picture->at(320, 0), canvas->at(320, 0));
  EXPECT_EQ(picture->at(320, 399), canvas->at(320, 479));
}

}  // namespace
