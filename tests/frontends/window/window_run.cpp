/*
 * Drives a program's window from tests. One virtual X server lives for a whole suite; each test
 * opens a window on it, binds a machine to that window, and then acts on it from outside with
 * shell tools that find it by its title. Picture checks repeat the screenshot until one matches
 * and let the window run in between, as it is served by the test's own process.
 */
#include "window_run.h"

#include <chrono>
#include <cstdlib>

namespace window_testing {

namespace {
// Null outside a suite and when Xvfb is missing.
XServer* server = nullptr;
}

void WindowTest::SetUpTestSuite() {
  if (!haveProgram("Xvfb")) return;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  server = new XServer(kScreenWidth, kScreenHeight);
}

void WindowTest::TearDownTestSuite() {
  delete server;
  server = nullptr;
}

void WindowTest::SetUp() {
  if (!haveProgram("Xvfb"))
    GTEST_SKIP() << "Xvfb is not installed (package xvfb; scripts/setup.sh installs it)";
  if (!haveProgram("import"))
    GTEST_SKIP() << "imagemagick's import is not installed (package imagemagick)";
  // Reached only with both tools installed, so a server that did not start fails the test instead
  // of skipping it.
  ASSERT_TRUE(server && server->running()) << (server ? server->error() : "no server");
}

dos::MachineOptions realTime(const testing_support::TempFolder& folder) {
  dos::MachineOptions o;
  o.currentDirectory = folder.path().string();
  return o;
}

namespace {

std::unique_ptr<frontends::WindowDisplay> openWindow(const frontends::WindowSettings& settings) {
  frontends::Started<frontends::WindowDisplay> window = frontends::openWindowDisplay(settings);
  if (!window) ADD_FAILURE() << "no window: " << window.error;
  return std::move(window.started);
}

}  // namespace

WindowRun::WindowRun(std::string programName, bool demonstration, const std::string& pictureFolder)
    : WindowRun(frontends::WindowSettings{.programName = std::move(programName),
                                          .demonstration = demonstration,
                                          .pictureFolder = pictureFolder}) {}

// Members are built in their declared order: folder, window and noWindow exist before machine,
// which takes its directory from the first and its host from one of the others. Without a window
// the machine still has a valid host, and the body returns before attach.
WindowRun::WindowRun(const frontends::WindowSettings& settings)
    : name(settings.programName),
      window(openWindow(settings)),
      machine(realTime(folder), window ? static_cast<dos::Host&>(*window) : noWindow) {
  if (!window) return;
  window->attach(machine);
  // The window opens as large as the screen allows; the tests start from the monitor's size.
  if (haveProgram("xdotool")) {
    // The pattern takes the bare name or the name followed by " - ": for "demo" it finds "demo"
    // and "demo - x" but not "demo2".
    EXPECT_TRUE(run("xdotool search --name " + quoted("^" + name + "( - |$)") +
                    " windowmove --sync 0 0 windowsize --sync 640 480"));
  }
}

std::string WindowRun::search() const {
  return "xdotool search --name " + quoted("^" + name + "$");
}

void WindowRun::focus() const {
  ASSERT_TRUE(run(search() + " windowfocus --sync"));
}

void WindowRun::resize(int width, int height) const {
  ASSERT_TRUE(run(search() + " windowmove --sync 0 0 windowsize --sync " + std::to_string(width) +
                  " " + std::to_string(height)));
}

// Returns fewer keys than asked for when the ten seconds run out, so a caller has to check what
// came.
std::string WindowRun::readKeys(std::size_t count) {
  std::string keys;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (keys.size() < count && std::chrono::steady_clock::now() < end) {
    if (window->keyReady()) {
      keys.push_back(static_cast<char>(*window->nextKey()));
    } else {
      window->sleepFor(10);
    }
  }
  return keys;
}

std::string waitUntilShown(const std::string& title, const Image& expected, Frame frame,
                           int windowWidth, int windowHeight, const std::function<void()>& between,
                           std::optional<Image>& last) {
  std::string why = "no screenshot of the window";
  for (int attempt = 0; attempt < 60; ++attempt) {
    between();
    last = captureWindow(title);
    // A failed capture uses up an attempt and empties last, while why keeps the latest difference
    // found.
    if (!last) continue;
    why = testing_support::difference(*last, expected, frame, windowWidth, windowHeight);
    if (why.empty()) break;
  }
  return why;
}

void expectShown(WindowRun& run, const Image& expected, Frame frame, int windowWidth,
                 int windowHeight, const std::string& what) {
  std::optional<Image> shown;
  const std::string why = waitUntilShown(
      run.name, expected, frame, windowWidth, windowHeight, [&run] { run.window->sleepFor(50); },
      shown);
  if (!why.empty())
    ADD_FAILURE() << what << ": " << why << " (pictures at "
                  << testing_support::keepPictures("window-" + run.name + "-" + what, shown,
                                                   expected)
                  << ")";
}

}  // namespace window_testing
