// The programs of the web site in headless Chromium, as a person plays them: at every wait
// the canvas shows what the native program's headless snapshot of the same run shows (text
// screens drawn cell for cell through the font, graphics pixel for pixel), keys typed on the
// page reach the program as the PC keys, and the program's end stands on the page.
//
// The site is built by scripts/web.sh; without it (or without node and chromium) these tests
// are skipped, unless SUITE_WEB_REQUIRED is set, as in CI.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

// The demonstration's files that kestrel's page packs: all but the viewer's slides (P11 to
// P78) and captions (TT1 to TT7), which kestrel never reads.
bool viewerFile(const std::string& name) {
  const auto digit = [&](std::size_t i, char last) {
    return i < name.size() && name[i] >= '1' && name[i] <= last;
  };
  return (name.size() == 3 && name[0] == 'P' && digit(1, '7') && digit(2, '8')) ||
         (name.size() == 3 && name.rfind("TT", 0) == 0 && digit(2, '7'));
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

  // A copy of kestrel's demonstration files, as its page has them.
  fs::path kestrelFolder() {
    const fs::path folder = work_ / "kestrel-files";
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(sourcePath("demo")))
      if (!viewerFile(entry.path().filename().string()))
        fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::recursive);
    return folder;
  }

  // The native program in the folder (the demonstration's by default), headless on the
  // virtual clock, with these key bytes on its standard input.
  fs::path nativeSnapshots(const std::string& program, const std::string& keys,
                           const fs::path& folder = sourcePath("demo"),
                           const std::string& options = "") {
    const fs::path dir = work_ / "native";
    const fs::path input = work_ / "keys";
    std::ofstream(input, std::ios::binary) << keys;
    const std::string command = "cd " + quoted(folder.string()) + " && " +
                                quoted(builtProgram(program)) + " --display=headless --fast " +
                                options + " --snapshots=" + quoted(dir.string()) + " <" +
                                quoted(input.string()) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1) ADD_FAILURE() << "cannot start " << command;
    return dir;
  }

  // The page played in the browser (with the driver's options); its frames and page.json in
  // the returned folder.
  fs::path playPage(const std::string& page, const std::vector<std::string>& keys,
                    const std::string& options = "") {
    const fs::path out = work_ / "page";
    std::string command = "node " +
                          quoted(sourcePath("tests/frontends/web/drive_page.mjs").string()) + " " +
                          options + " " + quoted(siteFolder().string()) + " " + quoted(page) + " " +
                          quoted(out.string());
    for (const std::string& key : keys) command += " " + quoted(key);
    command += " 2>" + quoted((work_ / "driver.log").string());
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << readFile(work_ / "driver.log");
    return out;
  }

  // Every frame of the page (from the first one that waits for `from`, when given) against
  // the native snapshot of the same number: its wait, and its picture. Returns the page's
  // waits.
  std::vector<std::string> expectFramesMatch(const fs::path& native, const fs::path& page,
                                             std::size_t frames, const std::string& from = "") {
    const std::vector<std::string> events = lines(readFile(native / "events.jsonl"));
    std::vector<std::string> snapshots;
    for (const std::string& e : events)
      if (e.rfind("{\"snapshot\"", 0) == 0) snapshots.push_back(e);
    std::vector<std::string> shown = lines(readFile(page / "frames.jsonl"));
    std::size_t skipped = 0;
    while (!from.empty() && skipped < shown.size() && field(shown[skipped], "wait") != from)
      ++skipped;
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(skipped));
    EXPECT_EQ(shown.size(), frames);
    EXPECT_GE(snapshots.size(), shown.size());
    std::vector<std::string> waits;
    for (std::size_t i = 0; i < shown.size() && i < snapshots.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      const std::string& event = snapshots[i];
      waits.push_back(field(shown[i], "wait"));
      EXPECT_EQ(field(shown[i], "wait"), field(event, "wait")) << "wait " << n;
      const std::optional<Image> canvas =
          readPng((page / (numbered(n + static_cast<int>(skipped)) + ".png")).string());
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
  const fs::path native = nativeSnapshots("kestrel", "", kestrelFolder());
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
  // One text in the status line; the picture can no longer be saved, the program played again.
  EXPECT_EQ(field(result, "status"), "kestrel has ended (exit status 0).");
  EXPECT_NE(result.find("\"saveDisabled\":true"), std::string::npos) << result;
  EXPECT_NE(result.find("\"againShown\":true"), std::string::npos) << result;
}

TEST_F(WebPageTest, APageThatCannotLoadSaysWhichFileAndHowToServeTheFolder) {
  struct Case {
    const char* page;
    const char* options;
    const char* named;  // the file the message names
  };
  for (const Case& c : {Case{"kestrel.html", "--block=*kestrel.data", "kestrel.data"},
                        Case{"plover_b.html", "--block=*plover_b.wasm", "plover_b.wasm"},
                        Case{"plover_a.html", "--from-disk", "viewer.data"}}) {
    SCOPED_TRACE(std::string(c.page) + " " + c.options);
    const std::string result = readFile(playPage(c.page, {}, c.options) / "page.json");
    const std::string status = field(result, "status");
    EXPECT_NE(status.find(c.named), std::string::npos) << result;
    EXPECT_NE(status.find("Serve the folder over HTTP, for example `python3 -m http.server`"),
              std::string::npos)
        << result;
    EXPECT_NE(result.find("\"saveDisabled\":true"), std::string::npos) << result;
    fs::remove_all(work_ / "page");
  }
}

TEST_F(WebPageTest, OnAPhoneTheOnScreenKeysMoveTheViewerAndThePictureIsAsWideAsTheScreen) {
  // Enter on the title screen shows the topics, an arrow moves the bar, Esc leaves the
  // menu and then the viewer, each key a finger's tap.
  const std::vector<std::string> taps = {"tap:Enter", "tap:ArrowDown", "tap:Escape", "tap:Escape"};
  const fs::path native = nativeSnapshots("plover_a", std::string("\r\0P\x1b\x1b", 5));
  const fs::path page = playPage("plover_a.html?fast&record", taps, "--phone");
  const std::vector<std::string> waits = expectFramesMatch(native, page, taps.size() + 1);
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(waits.back(), "exit");
  const std::string result = readFile(page / "page.json");
  EXPECT_NE(result.find("\"keysShown\":true"), std::string::npos) << result;
  // 1170 device pixels across: 640 x 480 repeated twice, then smoothed down to the width.
  EXPECT_NE(result.find("\"canvasWidth\":390,\"canvasPixels\":1280,\"smoothed\":true"),
            std::string::npos)
      << result;
}

TEST_F(WebPageTest, OnAPhoneKestrelsDialogsAreTypedIntoThePagesBox) {
  // The menu's bar up to the settings, the marker up to sd, its editing window, "ab" typed
  // with the phone's keyboard, Enter.
  const std::vector<std::string> taps = {"tap:ArrowUp", "tap:ArrowUp", "tap:ArrowUp", "tap:ArrowUp",
                                         "tap:Enter",   "tap:ArrowUp", "tap:ArrowUp", "tap:ArrowUp",
                                         "tap:Enter",   "type:ab",     "tap:Enter"};
  const fs::path native = nativeSnapshots(
      "kestrel", std::string("\0H\0H\0H\0H\r\0H\0H\0H\rab\r", 20), kestrelFolder(), "--keyboard");
  const fs::path page = playPage("kestrel.html?keyboard&fast&record", taps, "--phone");
  expectFramesMatch(native, page, 13);
}

TEST_F(WebPageTest, KestrelWithTheKeyboardTakesItsKeysFromTheFirstOneAndItsCursorBlinks) {
  const fs::path native =
      nativeSnapshots("kestrel", std::string("\r\0M", 3), kestrelFolder(), "--keyboard");
  const fs::path page = playPage("kestrel.html?keyboard&fast&record", {"Enter", "ArrowRight"});
  expectFramesMatch(native, page, 3);
  for (const std::string& frame : lines(readFile(page / "frames.jsonl")))
    EXPECT_EQ(field(frame, "title"), "kestrel") << frame;
  const std::string result = readFile(page / "page.json");
  EXPECT_EQ(field(result, "status"), "The keyboard is yours.");

  // The cursor in the cell where the native program has it at the same wait, lit and dark in
  // turn over the picture.
  const std::string third = lines(readFile(native / "events.jsonl")).at(2);
  const std::size_t at = third.find("\"cursor\": [");
  ASSERT_NE(at, std::string::npos) << third;
  std::string cell = third.substr(at + 11, third.find(']', at) - at - 11);
  cell.erase(std::remove(cell.begin(), cell.end(), ' '), cell.end());
  EXPECT_NE(result.find("\"cursor\":[" + cell + "]"), std::string::npos) << result;
  const std::size_t colours = result.find("\"cursorColours\":[");
  ASSERT_NE(colours, std::string::npos) << result;
  const std::string seen = result.substr(colours, result.find(']', colours) - colours);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), '#'), 2) << result;
}

TEST_F(WebPageTest, F9TakesTheKeyboardAndAGivenFileIsChosenAndDrawnAsNatively) {
  // The user's result file, and one more than the page holds (sparse: it is never read).
  const fs::path own = work_ / "own";
  fs::create_directories(own);
  const std::string solve = quoted(FLOW_SOLVER_PROGRAM) +
                            " --title 'MY RUN' --grid 11 11 --grt 20000 --tlf 1 --tri 0"
                            " --tauf 0.05 --out " +
                            quoted((own / "MYRUN.RES").string()) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(solve.c_str()), 0) << solve;
  std::ofstream(own / "HUGE.RES").close();
  fs::resize_file(own / "HUGE.RES", std::uintmax_t{300} << 20);
  const fs::path tagged = own / "<b onclick=x>B.RES";
  std::ofstream(tagged) << "T=0\n";

  // The chooser (the menu's bar stands on it), the file four cells on, the graphs entry, its
  // header, the curve of the stream function's minimum marked a, and Enter up to the graph.
  // Then the name that would be markup, dropped on the page.
  // clang-format off
  const std::vector<std::string> keys = {
      "now:F9", "file:" + (own / "HUGE.RES").string(), "file:" + (own / "MYRUN.RES").string(),
      "Enter", "ArrowRight", "ArrowRight", "ArrowRight", "ArrowRight", "Enter",
      "ArrowUp", "Enter", "Enter", "ArrowRight", "a",
      "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter",
      "drop:" + tagged.string()};
  // clang-format on
  const std::string bytes = std::string("\r\0M\0M\0M\0M\r\0H\r\r\0Ma\r\r\r\r\r\r\r", 24);
  // Natively: kestrel's files with the user's, and a key script that hands over at once.
  const fs::path folder = kestrelFolder();
  fs::copy(own / "MYRUN.RES", folder / "MYRUN.RES");
  std::ofstream(folder / "protokol.dem", std::ios::trunc).close();
  const fs::path native = nativeSnapshots("kestrel", bytes, folder);

  const fs::path page = playPage("kestrel.html?record", keys);
  const std::vector<std::string> waits = expectFramesMatch(native, page, 19, "keyboard");
  ASSERT_EQ(waits.size(), 19u);
  EXPECT_TRUE(readPng((native / "00019.png").string())) << "no graph natively";

  const std::string result = readFile(page / "page.json");
  EXPECT_EQ(field(result, "title"), "kestrel");
  EXPECT_EQ(field(result, "status"), "The keyboard is yours.");
  EXPECT_NE(result.find("HUGE.RES is 300 MB: the page holds files up to 256 MB; not copied."),
            std::string::npos)
      << result;
  EXPECT_NE(result.find("MYRUN.RES (3477 bytes) is in the working folder"), std::string::npos)
      << result;
  EXPECT_NE(result.find("<b onclick=x>B.RES (4 bytes) is in the working folder"), std::string::npos)
      << result;
  EXPECT_NE(result.find("\"markupInFiles\":0"), std::string::npos) << result;
}

TEST_F(WebPageTest, AFileGivenWhileTheProgramLoadsIsCopiedOnceItsFolderIsThere) {
  const fs::path given = work_ / "EARLY.RES";
  std::ofstream(given) << "T=0\n";
  const std::string result =
      readFile(playPage("kestrel.html?fast", {}, "--file-while-loading=" + quoted(given.string())) /
               "page.json");
  EXPECT_NE(result.find("EARLY.RES (4 bytes) is in the working folder"), std::string::npos)
      << result;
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

TEST_F(WebPageTest, PlayAgainRunsTheProgramOnceMoreFromItsStart) {
  const fs::path page = playPage("plover_c.html?fast&record", {"Escape", "again", "Escape"});
  const std::vector<std::string> frames = lines(readFile(page / "frames.jsonl"));
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(field(frames[1], "wait"), "exit");
  EXPECT_EQ(field(frames[2], "wait"), "keyboard");
  EXPECT_EQ(field(frames[3], "wait"), "exit");
  EXPECT_EQ(readFile(page / "00003.png"), readFile(page / "00001.png"));
  const std::string result = readFile(page / "page.json");
  EXPECT_EQ(field(result, "status"), "plover_c has ended (exit status 0).");
}

}  // namespace
