// A machine shown in a window on the test's X server, and the fixture that starts the server.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frontends/window/window_display.h"
#include "platform/machine.h"
#include "support/test_machine.h"
#include "x_server.h"

namespace window_testing {

using testing_support::Frame;

// The screen: room for a window at scale 2, but not so much that the window opens at scale 2
// (it opens at 640 x 480).
constexpr int kScreenWidth = 1400;
constexpr int kScreenHeight = 1000;

// Starts one Xvfb for the suite (sound goes to SDL's dummy driver); each test skips with a
// clear message when Xvfb or imagemagick is not installed.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
};

// Skips the test when xdotool, which types the keys, is not installed.
#define SKIP_WITHOUT_XDOTOOL()                 \
  if (!window_testing::haveProgram("xdotool")) \
  GTEST_SKIP() << "xdotool is not installed (package xdotool; scripts/setup.sh installs it)"

dos::MachineOptions realTime(const testing_support::TempFolder& folder);

// A program's machine shown in a window, on the real clock, wired as the launcher does.
struct WindowRun {
  explicit WindowRun(std::string programName, bool demonstration = false,
                     const std::string& pictureFolder = {});
  explicit WindowRun(const frontends::WindowSettings& settings);
  // The window's name in X, for xdotool.
  std::string search() const;
  void focus() const;
  void resize(int width, int height) const;
  // Keys read within a few seconds (the window keeps pumping meanwhile).
  std::string readKeys(std::size_t count);

  std::string name;
  testing_support::TempFolder folder;
  std::unique_ptr<frontends::WindowDisplay> window;
  dos::NoKeysHost noWindow;  // the machine's host when the window did not open
  dos::Machine machine;
};

// Takes screenshots of the window with this title until one shows the picture in the frame,
// calling between() before each; empty when it came, else how the last one differed.
std::string waitUntilShown(const std::string& title, const Image& expected, Frame frame,
                           int windowWidth, int windowHeight, const std::function<void()>& between,
                           std::optional<Image>& last);

// The same, pumping the window as a program's wait does; a failure keeps the pictures.
void expectShown(WindowRun& run, const Image& expected, Frame frame, int windowWidth,
                 int windowHeight, const std::string& what);

}  // namespace window_testing
