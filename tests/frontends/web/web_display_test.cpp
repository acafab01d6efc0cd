// The web display on a page of the test's own: what the page is asked to show and do at the
// machine's waits, delays, tones and end, and the keys it hands the program.
#include "frontends/web/web_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/machine.h"
#include "platform/run_time_stop.h"

namespace {

using frontends::web::KeyAction;
using frontends::web::PageWait;
using frontends::web::WebDisplay;

// A page that records what it is asked; its waits deliver the keys queued for them.
struct RecordingPage : frontends::web::WebPage {
  struct Shown {
    int width, height;
    std::vector<std::uint8_t> rgba;
  };
  void show(const std::uint8_t* rgba, int width, int height) override {
    shown.push_back({width, height, {rgba, rgba + static_cast<std::size_t>(width) * height * 4}});
  }
  void showCursor(int x, int y, int width, int height, std::uint32_t rgb,
                  int blinkHalfMs) override {
    char line[64];
    std::snprintf(line, sizeof line, "%d,%d %dx%d %06X %d", x, y, width, height, rgb, blinkHalfMs);
    cursors.emplace_back(width == 0 ? "none" : line);
  }
  void waitBegins(PageWait kind) override { waits.push_back(kind); }
  void setTitle(const std::string& t) override { titles.push_back(t); }
  void waitForEvents(int timeoutMs) override {
    timeouts.push_back(timeoutMs);
    if (!typed.empty() && display) {
      display->keyDown(typed.front(), false, false);
      typed.erase(typed.begin());
    }
  }
  void toneOn(int hz) override { log.push_back("on " + std::to_string(hz)); }
  void toneOff() override { log.push_back("off"); }
  void beep(int hz, int ms) override {
    log.push_back("beep " + std::to_string(hz) + " " + std::to_string(ms));
  }
  void savePicture(const std::uint8_t*, int width, int height, const std::string& name) override {
    log.push_back("save " + name + " " + std::to_string(width) + "x" + std::to_string(height));
  }
  void programEnded(int status) override { log.push_back("ended " + std::to_string(status)); }

  WebDisplay* display = nullptr;
  std::vector<std::string> typed;  // keys that arrive during the page's waits
  std::vector<Shown> shown;
  std::vector<PageWait> waits;
  std::vector<std::string> titles;
  std::vector<std::string> cursors;
  std::vector<int> timeouts;
  std::vector<std::string> log;
};

dos::MachineOptions webOptions(bool virtualClock) {
  dos::MachineOptions o;
  o.virtualClock = virtualClock;
  return o;
}

struct WebRun {
  explicit WebRun(bool demonstration, bool virtualClock = true)
      : display(page, {"kestrel", demonstration}), machine(webOptions(virtualClock), display) {
    page.display = &display;
    machine.addObserver(&display);
    display.attach(machine);
  }
  RecordingPage page;
  WebDisplay display;
  dos::Machine machine;
};

void startGraphics(dos::Machine& machine) {
  std::int16_t driver = 0, mode = 0;
  machine.graphics.InitGraph(driver, mode, "");
  ASSERT_EQ(machine.graphics.GraphResult(), 0);
}

std::uint32_t pixel(const RecordingPage::Shown& s, int x, int y) {
  const std::uint8_t* p = &s.rgba[(static_cast<std::size_t>(y) * s.width + x) * 4];
  return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}

TEST(WebDisplayTest, TheTitleSaysDemonstrationUntilTheKeyboardTakesOver) {
  WebRun run(true);
  run.display.keyDown("x", false, false);  // while the script plays: not kept
  run.page.typed = {"y"};
  EXPECT_EQ(run.display.title(), "kestrel - demonstration - F9 takes the keyboard");
  EXPECT_EQ(run.machine.keyboard.readKey(), 'y');
  EXPECT_EQ(run.display.title(), "kestrel");
  EXPECT_EQ(run.page.titles, (std::vector<std::string>{
                                 "kestrel - demonstration - F9 takes the keyboard", "kestrel"}));
}

TEST(WebDisplayTest, F9EndsTheScriptsPauseAndTheKeysAfterItAreKept) {
  WebRun run(true, false);
  run.page.typed = {"x", "F9", "Enter"};  // one a wait: the x while the script plays
  run.machine.clock.delayUntilTakeOver(600000);
  EXPECT_LE(run.page.timeouts.size(), 3u) << "the pause ended at the F9";
  EXPECT_TRUE(run.display.takeOverRequested());
  EXPECT_EQ(run.display.title(), "kestrel");
  EXPECT_EQ(run.machine.keyboard.readKey(), 13);  // F9 itself is no key for the program
  EXPECT_FALSE(run.machine.keyboard.keyPressed());
}

TEST(WebDisplayTest, EveryWaitShowsTheScreenOnTheVirtualClockAndKeysArriveAsPcCodes) {
  WebRun run(false);
  run.machine.console.write("A");
  run.page.typed = {"ArrowDown"};
  EXPECT_EQ(run.machine.keyboard.readKey(), 0);
  EXPECT_EQ(run.machine.keyboard.readKey(), 80);  // the same key press: no second wait
  run.machine.console.write("B");
  run.display.keyDown("Escape", false, false);
  EXPECT_EQ(run.machine.keyboard.readKey(), 27);
  EXPECT_EQ(run.page.waits, (std::vector<PageWait>{PageWait::Keyboard, PageWait::Keyboard}));
  // Shown at attach (blank), then at each wait whose screen changed.
  ASSERT_EQ(run.page.shown.size(), 3u);
  const auto& last = run.page.shown.back();
  ASSERT_EQ(last.width, 640);
  ASSERT_EQ(last.height, 480);
  // "AB" in the top left cell pair, light grey on black; rows stretched from 400 to 480.
  bool ink = false;
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 16; ++x) ink = ink || pixel(last, x, y) == 0xAAAAAA;
  EXPECT_TRUE(ink);
  EXPECT_EQ(pixel(last, 639, 479), 0x000000u);
  EXPECT_EQ(last.rgba[3], 255);
}

TEST(WebDisplayTest, GraphicsArePixelForPixel) {
  WebRun run(false);
  startGraphics(run.machine);
  run.machine.graphics.PutPixel(10, 20, 14);
  run.machine.waitBegins(dos::WaitKind::Key);
  const auto& shown = run.page.shown.back();
  EXPECT_EQ(pixel(shown, 10, 20), 0xFFFF55u);
  EXPECT_EQ(pixel(shown, 11, 20), 0x000000u);
}

TEST(WebDisplayTest, TheCursorStandsWhereTheProgramPutsItInItsCellsColourAndLeavesForGraphics) {
  WebRun run(false);
  run.machine.console.setTextColor(14);
  run.machine.console.write("AB");
  run.page.typed = {"w", "x", "y", "z"};
  run.machine.keyboard.readKey();
  // Moved with no cell changed: the screen is shown as it was, the cursor goes along.
  run.machine.console.moveCursor(1, 1);
  run.machine.keyboard.readKey();
  run.machine.console.moveCursor(4, 13);
  run.machine.keyboard.readKey();
  startGraphics(run.machine);
  run.machine.keyboard.readKey();
  // Scan lines 13 and 14 of 16 of row 1 on rows 16 and 17 of the 480, of row 13 (lines 205
  // and 206) on rows 246 and 247; in the colour of the cell's text (the yellow A, blanks
  // grey); none over graphics.
  EXPECT_EQ(run.page.cursors,
            (std::vector<std::string>{"0,16 8x2 AAAAAA 114", "16,16 8x2 AAAAAA 114",
                                      "0,16 8x2 FFFF55 114", "24,246 8x2 AAAAAA 114", "none"}));
}

// The last screen stands without the cursor, though the program ends on the text screen.
TEST(WebDisplayTest, TheCursorLeavesWithTheProgram) {
  WebRun run(false);
  run.machine.console.write("AB");
  run.page.typed = {"w"};
  run.machine.keyboard.readKey();
  run.machine.end(0);
  const std::vector<std::string>& cursors = run.page.cursors;
  ASSERT_GE(cursors.size(), 2u);
  EXPECT_EQ(cursors[cursors.size() - 2], "16,16 8x2 AAAAAA 114");
  EXPECT_EQ(cursors.back(), "none");
}

TEST(WebDisplayTest, TheCursorIsLitAndDarkInTurnEightFramesOfSeventyEach) {
  using namespace std::chrono_literals;
  using frontends::cursorLit;
  EXPECT_TRUE(cursorLit(0ms));
  EXPECT_TRUE(cursorLit(114ms));
  EXPECT_FALSE(cursorLit(115ms));
  EXPECT_FALSE(cursorLit(228ms));
  EXPECT_TRUE(cursorLit(229ms));
}

TEST(WebDisplayTest, TonesSoundOnTheRealClockOnly) {
  WebRun fast(false, true);
  fast.machine.clock.toneOn(440);
  fast.machine.clock.toneOff();
  EXPECT_TRUE(fast.page.log.empty());

  WebRun real(false, false);
  real.machine.clock.toneOn(440);
  real.machine.clock.delay(1);
  real.machine.clock.toneOff();
  real.machine.clock.bell();
  EXPECT_EQ(real.page.log, (std::vector<std::string>{"on 440", "off", "beep 800 100"}));
}

TEST(WebDisplayTest, DelaysOnTheRealClockHandTheBrowserItsTurn) {
  WebRun run(false, false);
  run.machine.clock.delay(30);
  ASSERT_FALSE(run.page.timeouts.empty());
  for (int t : run.page.timeouts) EXPECT_LE(t, 30);
}

TEST(WebDisplayTest, SavedPicturesAreNumberedAndTheEndIsShown) {
  WebRun run(false);
  EXPECT_EQ(run.display.keyDown("F12", false, false), KeyAction::SavePicture);
  startGraphics(run.machine);
  run.display.savePicture();
  run.machine.end(2);
  // Keys after the end are not kept.
  run.display.keyDown("x", false, false);
  EXPECT_FALSE(run.display.keyReady());
  EXPECT_EQ(run.page.log, (std::vector<std::string>{"save kestrel-0001.png 640x400",
                                                    "save kestrel-0002.png 640x480", "ended 2"}));
}

}  // namespace
