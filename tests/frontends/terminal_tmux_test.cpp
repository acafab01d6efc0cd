// The terminal display for real: the built programs run in a detached tmux session, and the
// captured pane is held against what a headless run of the same input recorded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontends/launch_helpers.h"
#include "frontends/terminal_picture.h"
#include "graphs/result_fixtures.h"
#include "make_result_file/result_file_generator.h"
#include "platform/graphics.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/shell.h"
#include "support/test_machine.h"
#include "viewer/viewer_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::lines;

using testing_support::quoted;
using testing_support::shell;

bool haveTmux() {
  int status = 0;
  shell("command -v tmux >/dev/null 2>&1", &status);
  return status == 0;
}

std::string withoutTrailingBlanks(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The first rows of the screen, trailing blanks dropped (the pane does not keep them).
std::string firstRows(const std::string& text, std::size_t rows) {
  std::string out;
  const std::vector<std::string> all = lines(text);
  for (std::size_t i = 0; i < rows && i < all.size(); ++i)
    out += withoutTrailingBlanks(all[i]) + "\n";
  return out;
}

// A tmux server of its own (its socket in the test's folder), so tests may run side by side.
class Tmux {
 public:
  explicit Tmux(const fs::path& folder)
      : base_("tmux -f /dev/null -S " + quoted((folder / "tmux.sock").string())) {}
  ~Tmux() { shell(base_ + " kill-server >/dev/null 2>&1"); }

  bool start(const fs::path& folder, const std::string& command, int columns = 80, int rows = 26) {
    int status = 0;
    shell(base_ + " new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
              " -c " + quoted(folder.string()) + " " + quoted(command) + " 2>&1",
          &status);
    return status == 0;
  }
  std::string capture(bool colours = false) {
    return shell(base_ + " capture-pane -p " + (colours ? "-e " : "") + "-t 0 2>/dev/null");
  }
  void sendKeys(const std::string& keys) {
    shell(base_ + " send-keys -t 0 " + keys + " >/dev/null 2>&1");
  }
  // Captures until the first rows of the pane are wanted (or about 15 s have passed); the last
  // capture.
  std::string waitFor(const std::string& wanted, std::size_t rows = 25) {
    std::string got;
    for (int i = 0; i < 150; ++i) {
      got = firstRows(capture(), rows);
      if (got == wanted) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return got;
  }
  // The modes of the pane's terminal now, as stty -g gives them.
  std::string modes() {
    const std::string tty = shell(base_ + " display-message -p -t 0 '#{pane_tty}' 2>/dev/null");
    return shell("stty -g -F " + quoted(tty.substr(0, tty.find('\n'))) + " 2>/dev/null");
  }
  // Types a line into the pane, as a person at the shell would.
  void typeLine(const std::string& text) {
    shell(base_ + " send-keys -t 0 -l " + quoted(text) + " >/dev/null 2>&1");
    sendKeys("Enter");
  }

 private:
  std::string base_;
};

// A headless run with snapshots in folder/snaps; the snapshots' events.
struct HeadlessRun {
  fs::path snaps;
  std::vector<std::string> events;
  std::string text(int snapshot) const {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.txt", snapshot);
    return testing_support::readFile(snaps / name);
  }
  std::string attr(int snapshot) const {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.attr", snapshot);
    return testing_support::readFile(snaps / name);
  }
};

HeadlessRun runHeadless(const std::string& program, const fs::path& folder,
                        const std::string& stdinBytes = {}) {
  HeadlessRun run;
  run.snaps = folder / "snaps";
  const fs::path input = folder / "stdin.bin";
  {
    std::FILE* f = std::fopen(input.c_str(), "wb");
    std::fwrite(stdinBytes.data(), 1, stdinBytes.size(), f);
    std::fclose(f);
  }
  shell("cd " + quoted(folder.string()) + " && " + quoted(program) +
        " --display=headless --fast --snapshots=" + quoted(run.snaps.string()) + " <" +
        quoted(input.string()) + " >/dev/null 2>&1");
  run.events = lines(testing_support::readFile(run.snaps / "events.jsonl"));
  return run;
}

int field(const std::string& event, const std::string& name) {
  const std::size_t at = event.find("\"" + name + "\": ");
  return at == std::string::npos ? -1 : std::atoi(event.c_str() + at + name.size() + 4);
}

// The cells of a pane captured with colours, row by row: front and back colour of each (of a
// half-block cell, its upper and lower pixel).
struct PaneCell {
  int column;  // 1-based
  frontends::HalfBlock colours;
  bool halfBlock;
  std::string glyph;  // UTF-8
};

std::vector<std::vector<PaneCell>> paneCells(const std::string& pane) {
  std::vector<std::vector<PaneCell>> rows;
  // tmux's defaults are the PC's grey on black; colours run on from one line to the next.
  std::uint32_t front = dos::kPaletteRgb[7], back = 0;
  for (const std::string& line : lines(pane)) {
    std::vector<PaneCell> cells;
    int column = 0;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        const std::size_t end = line.find('m', i);
        if (end == std::string::npos) break;
        std::vector<int> p;
        std::istringstream params(line.substr(i + 2, end - i - 2));
        for (std::string n; std::getline(params, n, ';');) p.push_back(std::atoi(n.c_str()));
        for (std::size_t k = 0; k < p.size(); ++k) {
          if ((p[k] == 38 || p[k] == 48) && k + 4 < p.size() && p[k + 1] == 2) {
            const std::uint32_t rgb =
                static_cast<std::uint32_t>(p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4]);
            (p[k] == 38 ? front : back) = rgb;
            k += 4;
          } else if (p[k] == 0 || p[k] == 39 || p[k] == 49) {
            if (p[k] != 49) front = dos::kPaletteRgb[7];
            if (p[k] != 39) back = 0;
          }
        }
        i = end + 1;
        continue;
      }
      ++column;
      const auto b = static_cast<unsigned char>(line[i]);
      const std::size_t size = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      cells.push_back({column, {front, back}, line.compare(i, 3, "▀") == 0, line.substr(i, size)});
      i += size;
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

// The environment that every run in tmux gets: half-blocks, whatever the terminal says.
const std::string kEnv = "env SUITE_TERMINAL_PICTURES=blocks ";

TEST(TerminalInTmux, PaneShowsTheTextScreenOfTheSnapshot) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal is not tested for real";
  const std::string kestrel = KESTREL_PROGRAM;  // built before the tests
  testing_support::TempFolder folder;
  // Down twice through the menu, then a long pause: the screen stands.
  folder.write("protokol.dem", "200 #0\r\n200 #80\r\n200 #0\r\n200 #80\r\n60000 #27\r\n");
  const HeadlessRun headless = runHeadless(kestrel, folder.path());
  // The snapshot before the long pause.
  int standing = 0;
  for (std::size_t i = 0; i + 1 < headless.events.size(); ++i) {
    const int n = field(headless.events[i], "snapshot");
    if (n > 0 && field(headless.events[i + 1], "ms") - field(headless.events[i], "ms") >= 60000)
      standing = n;
  }
  ASSERT_GT(standing, 0) << "no long pause in the headless events";
  const std::string wanted = firstRows(headless.text(standing), 25);
  ASSERT_NE(wanted.find("P R O G R A M   G R A P H Z E V"), std::string::npos) << wanted;

  Tmux tmux(folder.path());
  ASSERT_TRUE(tmux.start(folder.path(), kEnv + quoted(kestrel)));
  EXPECT_EQ(tmux.waitFor(wanted), wanted);
  // The text is the same all through the menu; the colours show where the bar stands.
  const std::vector<std::string> attr = lines(headless.attr(standing));
  ASSERT_EQ(attr.size(), 25u);
  std::vector<std::vector<PaneCell>> pane;
  int wrong = 0;
  for (int i = 0; i < 150; ++i) {
    pane = paneCells(tmux.capture(true));
    wrong = 0;
    for (std::size_t row = 0; row < 25 && row < pane.size(); ++row)
      for (const PaneCell& cell : pane[row]) {
        const std::size_t at = static_cast<std::size_t>(cell.column - 1) * 2;
        const std::uint32_t back =
            dos::kPaletteRgb[std::stoi(attr[row].substr(at, 1), nullptr, 16)];
        const std::uint32_t front =
            dos::kPaletteRgb[std::stoi(attr[row].substr(at + 1, 1), nullptr, 16)];
        if (cell.colours.lower != back || (cell.colours.upper != front && back != front)) ++wrong;
      }
    if (wrong == 0 && pane.size() >= 25) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(wrong, 0) << "cells in other colours than the snapshot's";
  ASSERT_GE(pane.size(), 25u);
  EXPECT_EQ(pane[0].size(), 80u);  // the frame's row has every cell
}

// A snapshot picture in the 16 colours; its most frequent colour is taken as the background.
frontends::IndexedPicture readSnapshotPicture(const fs::path& path) {
  frontends::IndexedPicture p;
  const auto image = testing_support::readPng(path.string());
  if (!image) return p;
  const std::vector<std::uint8_t>& rgb = image->rgb;
  p.width = image->width;
  p.height = image->height;
  std::map<std::uint32_t, int> index;
  for (int c = 0; c < 16; ++c) index[dos::kPaletteRgb[c]] = c;
  int counts[16] = {};
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const int c = index[static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2])];
    p.colors.push_back(static_cast<std::uint8_t>(c));
    ++counts[c];
  }
  for (int c = 0; c < 16; ++c)
    if (counts[c] > counts[p.background]) p.background = c;
  return p;
}

TEST(TerminalInTmux, PictureAsHalfBlocksThenTheTextScreenAgain) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal is not tested for real";
  const std::string plover = PLOVER_A_PROGRAM;  // built before the tests
  testing_support::TempFolder folder;
  for (int t = 1; t <= 7; ++t) {
    folder.write("TT" + std::to_string(t), "TOPIC " + std::to_string(t) + "\r\n");
    // A slide of one row of frame and a cross, 64 x 64: thin lines on paper.
    std::vector<std::uint16_t> words;
    for (int y = 0; y < 64; ++y)
      for (int w = 0; w < 4; ++w) {
        std::uint16_t bits = y == 0 || y == 63 || y == 32 ? 0xFFFF : 0;
        if (w == 0) bits |= 1;
        if (w == 3) bits |= 0x8000;
        if (w == 2) bits |= 1;
        words.push_back(bits);
      }
    for (int s = 1; s <= 8; ++s)
      folder.write("P" + std::to_string(t) + std::to_string(s),
                   viewer_testing::slideFile(63, 63, words));
  }
  // Enter: the first topic's first pair; four keys: through the pairs and back to the menu.
  const HeadlessRun headless = runHeadless(plover, folder.path(), "\r    ");
  ASSERT_GE(headless.events.size(), 7u);
  ASSERT_NE(headless.events[1].find("\"mode\": \"graphics\""), std::string::npos);
  ASSERT_NE(headless.events[5].find("\"mode\": \"text\""), std::string::npos);
  const frontends::IndexedPicture picture = readSnapshotPicture(headless.snaps / "00002.png");
  ASSERT_EQ(picture.width, 640);

  Tmux tmux(folder.path());
  ASSERT_TRUE(tmux.start(folder.path(), kEnv + quoted(plover)));
  const std::string menu = firstRows(headless.text(1), 25);
  ASSERT_EQ(tmux.waitFor(menu), menu);

  // 80 x 26 cells, half cells taken as square: 69 x 52 half cells, from column 6; the
  // caption's text as characters over them.
  const std::vector<frontends::HalfBlock> wanted = frontends::halfBlocks(picture, 69, 26);
  tmux.sendKeys("Enter");
  std::vector<std::vector<PaneCell>> got;
  std::string texts;
  for (int i = 0; i < 150; ++i) {
    got.clear();
    texts.clear();
    for (const auto& row : paneCells(tmux.capture(true))) {
      got.emplace_back();
      for (const PaneCell& cell : row)
        if (cell.column >= 6 && cell.column < 6 + 69) got.back().push_back(cell);
    }
    if (got.size() >= 26 && got[25].size() == 69 && got[25].back().halfBlock) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_GE(got.size(), 26u);
  int wrong = 0;
  for (int row = 0; row < 26; ++row) {
    ASSERT_EQ(got[static_cast<std::size_t>(row)].size(), 69u) << "row " << row + 1;
    for (int column = 0; column < 69; ++column) {
      const PaneCell& cell = got[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      const frontends::HalfBlock& expected = wanted[static_cast<std::size_t>(row * 69 + column)];
      EXPECT_EQ(cell.column, 6 + column);
      if (!cell.halfBlock) {
        texts += cell.glyph;
        continue;
      }
      if (!(cell.colours == expected) && ++wrong <= 5)
        ADD_FAILURE() << "cell " << cell.column << "," << row + 1 << ": " << std::hex
                      << cell.colours.upper << "/" << cell.colours.lower << " not "
                      << expected.upper << "/" << expected.lower;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_NE(texts.find("TOPIC 1"), std::string::npos) << texts;
  // The slide's middle line (screen row 33), one pixel thin in a half cell nine pixels tall,
  // stays nearer its ink (light red) than its paper (white).
  const auto distance = [](std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (const int shift : {16, 8, 0}) {
      const int x = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
      d += x * x;
    }
    return d;
  };
  for (const int column : {1, 2, 4, 5}) {
    const std::uint32_t lower = got[1][static_cast<std::size_t>(column)].colours.lower;
    EXPECT_LT(distance(lower, dos::kPaletteRgb[12]), distance(lower, dos::kPaletteRgb[15]))
        << "cell " << 6 + column << ",2: " << std::hex << lower;
  }

  // Back on the text screen: all of it again, no half-block left.
  tmux.sendKeys("Space Space Space Space");
  const std::string after = firstRows(headless.text(6), 25);
  EXPECT_EQ(tmux.waitFor(after), after);
  EXPECT_EQ(tmux.capture().find("▀"), std::string::npos);
}

TEST(TerminalInTmux, CtrlCLeavesTheTerminalAsItWas) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal is not tested for real";
  const std::string kestrel = KESTREL_PROGRAM;  // built before the tests
  testing_support::TempFolder folder;
  folder.write("protokol.dem", "60000 #27\r\n");
  const HeadlessRun headless = runHeadless(kestrel, folder.path());
  const std::string menu = firstRows(headless.text(1), 25);

  Tmux tmux(folder.path());
  // The shell ignores Ctrl+C, so it lives on to tell how the program ended and what the
  // terminal's modes are then.
  ASSERT_TRUE(
      tmux.start(folder.path(), "trap '' INT; " + kEnv + quoted(kestrel) +
                                    "; echo \"status $?\"; stty -a | tr ' ;' '\\n\\n' | grep -x -E "
                                    "'icanon|-icanon|echo|-echo' | tr '\\n' ' '; echo; sleep 60"));
  ASSERT_EQ(tmux.waitFor(menu), menu);
  tmux.sendKeys("C-c");
  std::string pane;
  for (int i = 0; i < 150; ++i) {
    pane = tmux.capture();
    if (pane.find("icanon") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(pane.find("status 130\n"), std::string::npos) << pane;
  EXPECT_NE(pane.find("\nicanon echo\n"), std::string::npos) << pane;
  // The last screen stays above, as a DOS program left it.
  EXPECT_NE(pane.find("основное меню"), std::string::npos) << pane;
}

TEST(TerminalInTmux, KeysTypedWhileTheScriptPlaysAreDropped) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal is not tested for real";
  const std::string kestrel = KESTREL_PROGRAM;  // built before the tests
  testing_support::TempFolder folder;
  folder.write("protokol.dem", "2000 #27\r\n");  // the menu for two seconds, then Esc
  const HeadlessRun headless = runHeadless(kestrel, folder.path());
  const std::string menu = firstRows(headless.text(1), 25);

  Tmux tmux(folder.path());
  ASSERT_TRUE(tmux.start(folder.path(), kEnv + quoted(kestrel) + "; echo \"status $?\"; sleep 60"));
  ASSERT_EQ(tmux.waitFor(menu), menu);
  tmux.sendKeys("Down Enter");  // the end entry, had the keys been kept
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  EXPECT_EQ(tmux.capture().find("status"), std::string::npos) << "the keys typed early ended it";
  tmux.sendKeys("Down Enter");  // now the keyboard is read: the end entry
  std::string pane;
  for (int i = 0; i < 150; ++i) {
    pane = tmux.capture();
    if (pane.find("status") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(pane.find("status 0"), std::string::npos) << pane;
}

TEST(TerminalInTmux, F9EndsTheScriptsPauseAndTheKeysAfterItAreRead) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal is not tested for real";
  const std::string kestrel = KESTREL_PROGRAM;
  testing_support::TempFolder folder;
  folder.write("protokol.dem", "500 #27\r\n60000 #27\r\n");  // the menu for a minute
  Tmux tmux(folder.path());
  ASSERT_TRUE(tmux.start(folder.path(), kEnv + quoted(kestrel) + "; echo \"status $?\"; sleep 60"));
  std::string pane;
  for (int i = 0; i < 150 && pane.find("основное меню") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pane = tmux.capture();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // in the long pause now
  // The bar stands on the chooser's entry: the Down typed while the script plays would move
  // it to the end entry.
  tmux.sendKeys("Down");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.sendKeys("F9 Enter");
  const auto sent = std::chrono::steady_clock::now();
  for (int i = 0; i < 150 && pane.find("пометьте нужный файл") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pane = tmux.capture();
  }
  EXPECT_NE(pane.find("пометьте нужный файл"), std::string::npos) << pane;
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(30));
  EXPECT_EQ(pane.find("status"), std::string::npos) << pane;
}

// Waits (about 15 s at most) until the file is there and ends with a line end; its text.
std::string waitForFile(const fs::path& path) {
  std::string text;
  for (int i = 0; i < 150; ++i) {
    text = testing_support::readFile(path);
    if (!text.empty() && text.back() == '\n') break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return text;
}

// Runs one way out: its number, how it ends (plain, suspend or closed) and the program. The
// script has job control but is no interactive shell, so it does not mend the terminal's modes
// after its job the way an interactive one does: what it records is what the program left.
constexpr char kWayOutScript[] = R"(set -m
id=$1 how=$2
shift 2
stty -g >before$id
if [ "$how" = closed ]; then
  sh -c 'echo $$ >"$0"; exec "$@"' pid$id "$@" 2>err$id | head -c 20 >/dev/null
  status=${PIPESTATUS[0]}
else
  sh -c 'echo $$ >"$0"; exec "$@"' pid$id "$@" 2>err$id
  status=$?
  if [ "$how" = suspend ]; then
    echo $status >stopped$id
    stty -g >suspended$id
    printf '\033[H\033[2Jthe shell wrote here\n'
    fg >/dev/null
    status=$?
  fi
fi
echo $status >status$id
stty -g >after$id
)";

// Every way out of a run in the terminal, and a suspension on the way, leaves the terminal's
// modes as they were (stty -g before and after), with the stated status and message.
TEST(TerminalInTmux, EveryWayOutLeavesTheTerminalAsItWas) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal is not tested for real";
  const std::string kestrel = KESTREL_PROGRAM;  // built before the tests
  testing_support::TempFolder folder;
  // The bar moves (so there is output after the first frame), then a long pause.
  folder.write("protokol.dem", "100 #0\r\n100 #80\r\n100 #0\r\n100 #72\r\n60000 #27\r\n");
  folder.write("way_out.sh", kWayOutScript);
  const HeadlessRun headless = runHeadless(kestrel, folder.path());
  ASSERT_GE(headless.events.size(), 5u);
  const std::string menu = firstRows(headless.text(5), 25);

  enum class End { Keys, Signal, SuspendThenCtrlC, ClosedOutput };
  struct Way {
    const char* name;
    End end;
    std::string keys;
    int signal;
    int status;
    std::string message;  // standard error
  };
  const std::vector<Way> ways = {
      {"Ctrl+C", End::Keys, "C-c", 0, 130, "kestrel: interrupted (Ctrl+C)\n"},
      {"Ctrl+\\", End::Keys, "'C-\\'", 0, 131, "kestrel: quit (Ctrl+\\)\n"},
      {"SIGTERM", End::Signal, "", SIGTERM, 143, "kestrel: terminated\n"},
      {"SIGHUP", End::Signal, "", SIGHUP, 129, "kestrel: the terminal hung up\n"},
      {"SIGABRT", End::Signal, "", SIGABRT, 134, ""},
      {"a crash (SIGSEGV)", End::Signal, "", SIGSEGV, 139, ""},
      {"a closed output (| head -c 20)", End::ClosedOutput, "", 0, 2,
       "kestrel: cannot write to the terminal: Broken pipe\n"},
      {"Ctrl+Z, fg, Ctrl+C", End::SuspendThenCtrlC, "", 0, 130, "kestrel: interrupted (Ctrl+C)\n"},
  };

  Tmux tmux(folder.path());
  // A shell to type into; no core files from the crashes.
  ASSERT_TRUE(
      tmux.start(folder.path(), "env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i"));
  tmux.typeLine("ulimit -c 0");
  int n = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const std::string id = std::to_string(++n);
    const char* how = way.end == End::ClosedOutput       ? "closed"
                      : way.end == End::SuspendThenCtrlC ? "suspend"
                                                         : "plain";
    tmux.typeLine("bash way_out.sh " + id + " " + how + " env SUITE_TERMINAL_PICTURES=blocks " +
                  quoted(kestrel) + (way.end == End::ClosedOutput ? " --display=terminal" : ""));
    const std::string before = waitForFile(folder.path() / ("before" + id));
    ASSERT_FALSE(before.empty());
    if (way.end != End::ClosedOutput) {
      ASSERT_EQ(tmux.waitFor(menu), menu);
    }
    switch (way.end) {
      case End::Keys:
        tmux.sendKeys(way.keys);
        break;
      case End::Signal: {
        const int pid = std::atoi(testing_support::readFile(folder.path() / ("pid" + id)).c_str());
        ASSERT_GT(pid, 1);
        ::kill(pid, way.signal);
        break;
      }
      case End::SuspendThenCtrlC: {
        // Stopped, with the terminal given back; then in raw mode again with all of the
        // screen drawn anew over what the shell wrote.
        const std::string raw = tmux.modes();
        EXPECT_NE(raw, before);
        tmux.sendKeys("C-z");
        EXPECT_EQ(waitForFile(folder.path() / ("stopped" + id)), "148\n");
        EXPECT_EQ(waitForFile(folder.path() / ("suspended" + id)), before) << "while suspended";
        ASSERT_EQ(tmux.waitFor(menu), menu);
        EXPECT_EQ(tmux.modes(), raw);
        tmux.sendKeys("C-c");
        break;
      }
      case End::ClosedOutput:
        break;
    }
    EXPECT_EQ(waitForFile(folder.path() / ("status" + id)), std::to_string(way.status) + "\n");
    EXPECT_EQ(waitForFile(folder.path() / ("after" + id)), before);
    EXPECT_EQ(testing_support::readFile(folder.path() / ("err" + id)), way.message);
  }
}

TEST(TerminalInTmux, TheTableBuildIsSeenCounting) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal is not tested for real";
  testing_support::TempFolder folder;
  constexpr std::uint64_t kRecords = 400000;  // about 260 MB, a second or so on one thread
  ASSERT_TRUE(
      result_file_generator::writeResultFile((folder.path() / "BIG.DAT").string(), kRecords));
  // The chooser (". .. BIG.DAT protokol.dem": two to the right), the graph entry, Enter at the
  // header and at the selection; then the prompt after the build stands.
  folder.write("protokol.dem",
               "0 #13\r\n0 #0\r\n0 #77\r\n0 #0\r\n0 #77\r\n0 #13\r\n0 #0\r\n0 #72\r\n"
               "0 #13\r\n0 #13\r\n0 #13\r\n60000 #27\r\n");
  Tmux tmux(folder.path());
  ASSERT_TRUE(tmux.start(
      folder.path(), kEnv + "SUITE_THREADS=1 " + quoted(KESTREL_PROGRAM) + " --display=terminal"));
  const std::string counter = " Создано ";
  std::uint64_t least = 0, most = 0;
  bool prompt = false;
  for (int i = 0; i < 3000 && !prompt; ++i) {
    const std::string pane = tmux.capture();
    for (const std::string& line : lines(pane)) {
      if (line.rfind(counter, 0) == 0) {
        const std::uint64_t n = std::strtoull(line.c_str() + counter.size(), nullptr, 10);
        if (least == 0 || n < least) least = n;
        most = std::max(most, n);
      }
      if (line.find("<ENTER> - постpоить") != std::string::npos) prompt = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(prompt) << "the build did not end";
  EXPECT_EQ(most, kRecords);
  // A count on the way was shown before the last.
  EXPECT_GT(least, 0u);
  EXPECT_LT(least, kRecords);
}

TEST(TerminalInTmux, TheGraphsLabelsReadAsTextOverItsBlocks) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal is not tested for real";
  using namespace graphs_fixtures;
  testing_support::TempFolder folder;
  // Three records at times 0, 1, 2; P+ rises 0.1, 0.5, 0.9.
  std::string records = headerLines1to6() + boundaryLine();
  for (int i = 0; i < 3; ++i)
    records += recordStart(i) + summary('1', 0.1 + 0.4 * i, 0, 0) + "end of record\r\n";
  folder.write("B1.DAT", records);
  // The chooser (". .. B1.DAT protokol.dem": two to the right), the graph entry, Enter at the
  // header, P+ marked at the selection, the build, the three range proposals and the
  // go-ahead; then the graph stands until the caption.
  folder.write("protokol.dem",
               "0 #13\r\n0 #0\r\n0 #77\r\n0 #0\r\n0 #77\r\n0 #13\r\n0 #0\r\n0 #72\r\n"
               "0 #13\r\n0 #13\r\n0 a\r\n0 #13\r\n0 #13\r\n0 #13\r\n0 #13\r\n0 #13\r\n"
               "0 #13\r\n60000 H\r\n");
  Tmux tmux(folder.path());
  ASSERT_TRUE(tmux.start(
      folder.path(),
      "env SUITE_TERMINAL_PICTURES=quadrants " + quoted(KESTREL_PROGRAM) + " --display=terminal",
      160, 50));
  // The labels right of the plot (1.0000 at the top down to 0.1000) and under it (the
  // abscissa from 0.0000), and the prompt, as text.
  std::string pane;
  for (int i = 0; i < 150; ++i) {
    pane = tmux.capture();
    if (pane.find("Press any key") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (const char* label : {"Press any key", "var B1.DAT", "0.9000", "0.5000", "0.1000", "0.2000"})
    EXPECT_NE(pane.find(label), std::string::npos) << label << " not in the pane:\n" << pane;
}

}  // namespace
