// The window as a person sees and uses it, on a virtual X server: screenshots of the window
// compared with the picture the cells and the framebuffer give (what the headless snapshot
// holds), keys typed with xdotool, PrtSc, closing the window.

#include "frontends/window/window_display.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/code_page_866.h"
#include "platform/fonts.h"
#include "platform/machine.h"
#include "platform/run_time_stop.h"
#include "support/files.h"
#include "support/test_machine.h"
#include "window_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Frame;
using testing_support::graphicsPicture;
using testing_support::Image;
using testing_support::textPicture;
using window_testing::expectShown;
using window_testing::WindowRun;

class WindowDisplayTest : public window_testing::WindowTest {};

void drawTextScreen(dos::Console& c) {
  c.setBackground(dos::Blue);
  c.clearWindow();
  c.setTextColor(dos::Yellow);
  c.moveCursor(3, 2);
  c.write(" P R O G R A M   G R A P H Z E V"_dos);
  c.setBackground(dos::Cyan);
  c.setTextColor(dos::White);
  c.moveCursor(10, 5);
  c.write("╔════ Постpоение гpафиков ════╗"_dos);
  c.setBackground(dos::Red);
  c.setTextColor(dos::LightGreen);
  c.moveCursor(1, 24);
  c.write("░▒▓█ ►◄ ▲▼ 0123456789 Ёё №"_dos);
  c.setBackground(dos::LightGray);
  c.setTextColor(dos::Black);
  c.moveCursor(80, 1);
  c.write("X");
  c.moveCursor(79, 25);
  c.write("Z");
}

TEST_F(WindowDisplayTest, TextScreenIsTheCellsInTheFontStretchedToFourThree) {
  WindowRun run("window_test_text");
  ASSERT_TRUE(run.window);
  EXPECT_EQ(run.window->title(), "window_test_text");
  drawTextScreen(run.machine.console);
  run.machine.waitBegins(dos::WaitKind::Key);
  const Image expected = textPicture(run.machine.console);
  expectShown(run, expected, {0, 0, 640, 480}, 640, 480, "text");

  // A larger window: the frame at twice the size, centred, black around it.
  run.resize(1300, 1000);
  expectShown(run, expected, {10, 20, 1280, 960}, 1300, 1000, "text-scale2");
  // Wider than tall: borders left and right only at scale 1.
  run.resize(1000, 500);
  expectShown(run, expected, {180, 10, 640, 480}, 1000, 500, "text-wide");
}

TEST_F(WindowDisplayTest, GraphicsScreenIsTheFramebufferPixelForPixel) {
  WindowRun run("window_test_graphics");
  ASSERT_TRUE(run.window);
  dos::Machine& m = run.machine;
  std::int16_t driver = 0, mode = 0;
  m.graphics.InitGraph(driver, mode, "");
  ASSERT_TRUE(m.graphics.active());
  m.graphics.SetBkColor(dos::Blue);  // undrawn pixels show blue
  m.graphics.SetColor(dos::Yellow);
  m.graphics.Line(0, 0, 639, 479);
  m.graphics.SetColor(dos::LightRed);
  m.graphics.Line(0, 479, 639, 0);
  m.graphics.PutPixel(0, 0, dos::White);
  m.graphics.PutPixel(639, 479, dos::LightCyan);
  m.graphics.SetColor(dos::White);
  m.graphics.OutTextXY(20, 440, "Вpемя t = 0.125"_dos);
  // Segments drawn with a tone each, as the graph drawing does (the sound goes to the dummy
  // audio driver here).
  for (int x = 100; x < 200; x += 5) {
    m.graphics.SetColor(dos::LightGreen);
    m.graphics.Line(x, 300, x + 5, 300 - (x - 100) / 2);
    m.clock.toneOn(10 * (479 - 300) + 20);
    m.clock.delay(10);
    m.clock.toneOff();
  }
  m.console.write("written while the graphics screen is shown");
  m.waitBegins(dos::WaitKind::Key);
  expectShown(run, graphicsPicture(m.graphics), {0, 0, 640, 480}, 640, 480, "graphics");

  run.resize(1300, 1000);
  expectShown(run, graphicsPicture(m.graphics), {10, 20, 1280, 960}, 1300, 1000, "graphics-scale2");
  // Every window pixel of a scaled graphics pixel has its colour: sharp, no blur.
  const auto shown = window_testing::captureWindow(run.name);
  ASSERT_TRUE(shown);
  const Image expected = graphicsPicture(m.graphics);
  int wrong = 0;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x) wrong += shown->at(10 + x, 20 + y) != expected.at(x / 2, y / 2);
  EXPECT_EQ(wrong, 0);

  // Back to the text screen, with what was written meanwhile.
  m.graphics.CloseGraph();
  m.waitBegins(dos::WaitKind::Key);
  expectShown(run, textPicture(m.console), {10, 20, 1280, 960}, 1300, 1000, "after-graphics");
}

TEST_F(WindowDisplayTest, F10SwitchesBetweenTheScalings) {
  SKIP_WITHOUT_XDOTOOL();
  WindowRun run("window_test_scaling");
  ASSERT_TRUE(run.window);
  drawTextScreen(run.machine.console);  // blue all over
  run.machine.waitBegins(dos::WaitKind::Key);
  run.resize(900, 700);
  run.focus();
  const std::uint32_t blue = dos::kPaletteRgb[dos::Blue];
  // Each choice, after the one before: where the picture is at 900 x 700.
  const struct {
    const char* title;  // after the window's name; empty: the choice it starts with
    int left, right;    // the picture's first and last column
  } choices[] = {
      {"", 0, 899},                     // auto: 640 is too little of 900, so filled
      {" - scaling: whole", 130, 769},  // black borders of 130 pixels left and right
      {" - scaling: fill", 0, 899},     // 900 x 675 from y = 12
      {" - scaling: auto", 0, 899},
  };
  for (const auto& c : choices) {
    if (*c.title) {
      ASSERT_TRUE(window_testing::run("xdotool key F10"));
    }
    const std::string title = run.name + c.title;
    std::optional<Image> shown;
    for (int i = 0; i < 60; ++i) {
      run.window->sleepFor(50);
      shown = window_testing::captureWindow(title);
      if (shown && shown->width == 900 && shown->at(c.left, 350) == blue &&
          (c.left == 0 || shown->at(c.left - 1, 350) == 0u))
        break;
    }
    ASSERT_TRUE(shown && shown->width == 900 && shown->height == 700) << title;
    EXPECT_EQ(shown->at(c.left, 350), blue) << title;
    EXPECT_EQ(shown->at(c.right, 350), blue) << title;
    if (c.left > 0) {
      EXPECT_EQ(shown->at(c.left - 1, 350), 0u) << title;
      EXPECT_EQ(shown->at(c.right + 1, 350), 0u) << title;
    }
    EXPECT_EQ(shown->at(450, 5), 0u) << title;  // above the picture
    EXPECT_EQ(run.window->title(), title);
  }
  EXPECT_FALSE(run.window->keyReady());  // F10 is no key for the program
}

TEST_F(WindowDisplayTest, TheTextCursorBlinksWhereTheProgramPlacedIt) {
  WindowRun run("window_test_cursor");
  ASSERT_TRUE(run.window);
  dos::Console& c = run.machine.console;
  c.setBackground(dos::Blue);
  c.clearWindow();
  c.moveCursor(10, 5);
  c.write("ab");  // the cursor after them, on column 12
  run.machine.waitBegins(dos::WaitKind::Keyboard);
  const std::uint32_t ink = dos::kPaletteRgb[c.cell(12, 5).color & 15];
  const std::uint32_t blue = dos::kPaletteRgb[dos::Blue];
  ASSERT_NE(ink, blue);
  // At 640 x 480 the 16 lines of row 5 are window rows 77 to 95: scan lines 13 and 14 of the
  // cell at 92 to 94, column 12 at x 88 to 95.
  int lit = 0, dark = 0;
  for (int i = 0; i < 40 && (lit < 2 || dark < 2); ++i) {
    run.window->sleepFor(37);
    const std::optional<Image> shown = window_testing::captureWindow(run.name);
    if (!shown || shown->width != 640) continue;
    const std::uint32_t under = shown->at(91, 93);
    if (under == ink) {
      ++lit;
      EXPECT_EQ(shown->at(88, 94), ink);
      EXPECT_EQ(shown->at(95, 92), ink);
    } else {
      EXPECT_EQ(under, blue);
      ++dark;
    }
    EXPECT_EQ(shown->at(91, 90), blue);  // the cell's scan line 11: never the cursor
    EXPECT_EQ(shown->at(99, 93), blue);  // the next cell
    EXPECT_EQ(shown->at(91, 96), blue);  // the row below
  }
  EXPECT_GE(lit, 2);
  EXPECT_GE(dark, 2);
  // The end takes it away: the last screen stands without it.
  run.machine.end(0);
  std::optional<Image> shown;
  for (int i = 0; i < 20; ++i) {
    run.window->sleepFor(40);
    shown = window_testing::captureWindow(run.name);
    if (shown && shown->width == 640 && shown->at(91, 93) == blue) break;
  }
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->at(91, 93), blue);
}

TEST_F(WindowDisplayTest, KeysTypedInTheWindowArriveAsPcKeyCodes) {
  SKIP_WITHOUT_XDOTOOL();
  WindowRun run("window_test_keys");
  ASSERT_TRUE(run.window);
  run.window->sleepFor(100);
  run.focus();
  ASSERT_TRUE(
      window_testing::run("xdotool key Up Down Left Right F1 Return Escape BackSpace "
                          "KP_Enter a Z 7 space F11"));
  // Letters that the keymap lacks are bound for the moment of the key: typed while we read.
  ASSERT_TRUE(
      window_testing::run("(xdotool key --delay 300 Cyrillic_zhe shift+Cyrillic_zhe "
                          "Cyrillic_er) &"));
  const std::string expected = std::string("\0H\0P\0K\0M\0;\r\x1b\b\raZ7 ", 18) + "\xa6\x86\xe0";
  EXPECT_EQ(run.readKeys(expected.size()), expected);
  // F11 was the window's own key: it asked for full screen (which needs a window manager to
  // take effect), and gave no key code.
  EXPECT_TRUE(run.window->fullScreen());
  ASSERT_TRUE(window_testing::run("xdotool key alt+Return x"));
  EXPECT_EQ(run.readKeys(1), "x");
  EXPECT_FALSE(run.window->fullScreen());
}

TEST_F(WindowDisplayTest, KestrelsWindowIsADemonstrationUntilTheKeyboardTakesOver) {
  SKIP_WITHOUT_XDOTOOL();
  WindowRun run("window_test_demo", true);
  ASSERT_TRUE(run.window);
  EXPECT_EQ(run.window->title(), "window_test_demo - demonstration - F9 takes the keyboard");
  run.window->sleepFor(100);
  ASSERT_TRUE(
      window_testing::run("xdotool search --name '^window_test_demo - demonstration' "
                          "windowfocus --sync key q"));
  run.window->sleepFor(300);             // the script plays: keys pressed now are not kept
  EXPECT_FALSE(run.window->keyReady());  // the keyboard is read: the script has ended
  EXPECT_EQ(run.window->title(), "window_test_demo");
  ASSERT_TRUE(window_testing::run("xdotool key w"));
  EXPECT_EQ(run.readKeys(1), "w");
}

TEST_F(WindowDisplayTest, F9EndsTheScriptsPauseAndTheKeysAfterItAreKept) {
  SKIP_WITHOUT_XDOTOOL();
  WindowRun run("window_test_takeover", true);
  ASSERT_TRUE(run.window);
  run.window->sleepFor(100);
  // Typed before the pause below begins: the q while the script plays, F9, then Enter.
  ASSERT_TRUE(
      window_testing::run("xdotool search --name '^window_test_takeover - demonstration' "
                          "windowfocus --sync key q F9 Return"));
  const auto start = std::chrono::steady_clock::now();
  run.window->sleepUntilTakeOver(60000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_TRUE(run.window->takeOverRequested());
  EXPECT_EQ(run.window->title(), "window_test_takeover");
  EXPECT_EQ(run.readKeys(1), "\r");  // F9 itself is no key for the program
  EXPECT_FALSE(run.window->keyReady());
}

TEST_F(WindowDisplayTest, PrtScAndF12SaveTheScreenUnderANewNameAndSaySo) {
  SKIP_WITHOUT_XDOTOOL();
  WindowRun run("window_test_prtsc");
  ASSERT_TRUE(run.window);
  run.folder.write("window_test_prtsc-0001.png", "someone else's");
  drawTextScreen(run.machine.console);
  run.machine.waitBegins(dos::WaitKind::Key);
  run.window->sleepFor(100);
  run.focus();
  ASSERT_TRUE(window_testing::run("xdotool key Print"));
  const fs::path text = run.folder.path() / "window_test_prtsc-0002.png";
  for (int i = 0; i < 100 && !fs::exists(text); ++i) run.window->sleepFor(20);
  ASSERT_TRUE(fs::exists(text));
  EXPECT_EQ(run.window->title(), "window_test_prtsc - screen saved to window_test_prtsc-0002.png");
  const auto saved = testing_support::readPng(text.string());
  ASSERT_TRUE(saved);
  const Image expected = textPicture(run.machine.console);
  EXPECT_EQ(saved->width, 640);
  EXPECT_EQ(saved->height, 400);
  EXPECT_TRUE(saved->rgb == expected.rgb);
  EXPECT_FALSE(run.window->keyReady());  // PrtSc is no key for the program

  // The next screen: the title's message was about the last one.
  std::int16_t driver = 0, mode = 0;
  run.machine.graphics.InitGraph(driver, mode, "");
  run.machine.graphics.SetColor(dos::LightMagenta);
  run.machine.graphics.Line(10, 10, 600, 400);
  run.machine.waitBegins(dos::WaitKind::Key);
  EXPECT_EQ(run.window->title(), "window_test_prtsc");
  // F12, which desktops leave to the window, saves as well.
  ASSERT_TRUE(window_testing::run(run.search() + " windowfocus --sync key F12"));
  const fs::path picture = run.folder.path() / "window_test_prtsc-0003.png";
  for (int i = 0; i < 100 && !fs::exists(picture); ++i) run.window->sleepFor(20);
  const auto graphics = testing_support::readPng(picture.string());
  ASSERT_TRUE(graphics);
  EXPECT_TRUE(graphics->rgb == run.machine.graphics.visibleRgb());
  EXPECT_EQ(run.window->title(), "window_test_prtsc - screen saved to window_test_prtsc-0003.png");
  EXPECT_EQ(testing_support::readFile(run.folder.path() / "window_test_prtsc-0001.png"),
            "someone else's");
}

TEST_F(WindowDisplayTest, PrtScSavesInTheFolderItIsGivenAndTheTitleSaysWhere) {
  SKIP_WITHOUT_XDOTOOL();
  testing_support::TempFolder pictures;
  WindowRun run("window_test_prtsc_away", false, pictures.path().string());
  ASSERT_TRUE(run.window);
  drawTextScreen(run.machine.console);
  run.machine.waitBegins(dos::WaitKind::Key);
  run.window->sleepFor(100);
  run.focus();
  ASSERT_TRUE(window_testing::run("xdotool key Print"));
  const fs::path saved = pictures.path() / "window_test_prtsc_away-0001.png";
  for (int i = 0; i < 100 && !fs::exists(saved); ++i) run.window->sleepFor(20);
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_FALSE(fs::exists(run.folder.path() / "window_test_prtsc_away-0001.png"));
  EXPECT_EQ(run.window->title(), "window_test_prtsc_away - screen saved to " + saved.string());
}

TEST_F(WindowDisplayTest, ClosingTheWindowEndsTheProgramAtOnce) {
  for (const bool quit : {false, true}) {
    WindowRun run("window_test_close");
    ASSERT_TRUE(run.window);
    // The window manager's close button, or the session ending.
    std::thread closer([quit] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      SDL_Event e{};
      if (quit) {
        e.type = SDL_QUIT;
      } else {
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
      }
      SDL_PushEvent(&e);
    });
    const auto start = std::chrono::steady_clock::now();
    try {
      run.machine.clock.delay(30000);  // a long pause of the key script
      ADD_FAILURE() << "the pause went on to its end";
    } catch (const dos::RunTimeStop& stop) {
      EXPECT_EQ(stop.code(), frontends::kWindowClosedStatus);
      EXPECT_FALSE(stop.isRuntimeError());
      EXPECT_EQ(stop.line(), "window closed");
    }
    closer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // Every later wait ends the same way; the program's end is still recorded.
    EXPECT_THROW(run.machine.keyboard.readKey(), dos::RunTimeStop);
    EXPECT_NO_THROW(run.machine.end(frontends::kWindowClosedStatus));
  }
}

TEST_F(WindowDisplayTest, AStopKeepsTheWindowOnItsLastScreenUntilAKeyOrTheClose) {
  SKIP_WITHOUT_XDOTOOL();
  WindowRun run("window_test_stop");
  ASSERT_TRUE(run.window);
  drawTextScreen(run.machine.console);
  run.machine.waitBegins(dos::WaitKind::Key);
  run.machine.end(2);
  std::atomic<bool> titleSeen{false}, released{false}, heldAfterShift{false};
  std::thread person([&] {
    // The title says why; Shift alone does not let the window go, a key does.
    titleSeen = window_testing::run(
        "timeout 10 xdotool search --sync --name '^window_test_stop - stopped: Runtime error 002: "
        "protokol.dem is missing - press a key or close$' windowfocus --sync key shift");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    heldAfterShift = !released;
    if (!titleSeen || !window_testing::run("xdotool key q")) {
      SDL_Event e{};  // never hang the suite: let the window go
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
    }
  });
  run.window->holdAfterStop("Runtime error 002: protokol.dem is missing");
  released = true;
  person.join();
  EXPECT_TRUE(titleSeen);
  EXPECT_TRUE(heldAfterShift);
  EXPECT_EQ(run.window->title(),
            "window_test_stop - stopped: Runtime error 002: protokol.dem is missing - press a key "
            "or close");

  // The close button lets it go too.
  std::thread closer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
  });
  const auto start = std::chrono::steady_clock::now();
  run.window->holdAfterStop("Runtime error 106");
  closer.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Sets an environment variable for the scope, then puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(WindowDisplayTest, WithoutASoundDeviceOneLineAndNothingFromTheSoundLibrary) {
  // ALSA on a device that no machine has: what a machine without sound hardware gives.
  ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
  ScopedEnv device("AUDIODEV", "suite_no_such_device");
  for (const bool verbose : {false, true}) {
    testing::internal::CaptureStderr();
    {
      WindowRun run(
          frontends::WindowSettings{.programName = "window_test_sound", .verbose = verbose});
      ASSERT_TRUE(run.window);
      run.window->sleepFor(50);
      // Nothing until the first tone: the viewer, which never sounds one, says nothing.
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      testing::internal::CaptureStderr();
      for (int i = 0; i < 3; ++i) {
        run.machine.clock.toneOn(440);
        run.machine.clock.delay(10);
        run.machine.clock.toneOff();
      }
    }
    const std::string err = testing::internal::GetCapturedStderr();
    if (verbose) {
      // Asked for, the library's own lines come too (which shows this test provokes them).
      EXPECT_NE(err.find("ALSA"), std::string::npos) << err;
    } else {
      EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_TRUE(err.starts_with("window_test_sound: no sound (")) << err;
    }
  }
}

TEST(WindowDisplayOpen, WithoutADisplayThereIsNoWindowAndTheReasonIsGiven) {
  ScopedEnv display("DISPLAY", ":9999");  // no X server there
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  const auto window =
      frontends::openWindowDisplay({.programName = "kestrel", .demonstration = true});
  EXPECT_EQ(window.started, nullptr);
  EXPECT_NE(window.error.find("no window display"), std::string::npos) << window.error;
}

}  // namespace
