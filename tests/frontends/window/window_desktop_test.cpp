// The window on a desktop with a window manager (openbox on a virtual X server): its first
// size leaves the whole window, frame and title bar too, on the screen.
#include "window_built.h"
#if WINDOW_FRONTEND_BUILT

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "frontends/window/window_display.h"
#include "platform/machine.h"
#include "support/test_machine.h"
#include "window_run.h"
#include "x_server.h"

namespace {

using namespace window_testing;

std::string output(const std::string& command) {
  std::string out;
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[1024];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

int shellValue(const std::string& shell, const std::string& name) {
  const std::size_t at = shell.find(name + "=");
  return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + name.size() + 1);
}

// Opens the window on a screen of this size with openbox and checks that the whole window,
// frame and all, is on the screen at the expected scale.
void expectFirstWindowFits(int screenWidth, int screenHeight, int scale) {
  for (const char* program : {"Xvfb", "openbox", "xdotool", "xprop"})
    if (!haveProgram(program))
      GTEST_SKIP() << program << " is not installed (scripts/setup.sh installs it)";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const struct { int width, height, scale; } c{screenWidth, screenHeight, scale};
  {
    XServer server(c.width, c.height, true);
    ASSERT_TRUE(server.running() && server.error().empty()) << server.error();
    frontends::Started<frontends::WindowDisplay> opened =
        frontends::openWindowDisplay({"window_test_desktop", false, false, {}, false, false});
    ASSERT_TRUE(opened) << opened.error;
    const auto& window = opened.started;
    window->sleepFor(200);
    std::string id = output("xdotool search --name '^window_test_desktop$' | head -1");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    ASSERT_FALSE(id.empty());
    const std::string geometry = output("xdotool getwindowgeometry --shell " + id);
    const int x = shellValue(geometry, "X"), y = shellValue(geometry, "Y");
    const int w = shellValue(geometry, "WIDTH"), h = shellValue(geometry, "HEIGHT");
    // _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
    const std::string extents = output("xprop -id " + id + " _NET_FRAME_EXTENTS");
    const std::size_t eq = extents.find('=');
    ASSERT_NE(eq, std::string::npos) << "no frame from the window manager: " << extents;
    std::istringstream in(extents.substr(eq + 1));
    int left = 0, right = 0, top = 0, bottom = 0;
    char comma;
    in >> left >> comma >> right >> comma >> top >> comma >> bottom;
    EXPECT_GT(top, 0) << extents;
    const std::string where = std::to_string(c.width) + " x " + std::to_string(c.height) +
                              ": window " + std::to_string(w) + " x " + std::to_string(h) + " at " +
                              std::to_string(x) + "," + std::to_string(y) + ", " + extents;
    EXPECT_EQ(w, 640 * c.scale) << where;
    EXPECT_EQ(h, 480 * c.scale) << where;
    EXPECT_GE(x - left, 0) << where;
    EXPECT_GE(y - top, 0) << where;
    EXPECT_LE(x + w + right, c.width) << where;
    EXPECT_LE(y + h + bottom, c.height) << where;
  }
}

// The 1280 x 1024, where twice 640 x 480 no longer fits with a frame.
TEST(WindowOnADesktop, TheFirstWindowFitsTheScreenWithItsFrame) {
  expectFirstWindowFits(1280, 1024, 1);
}

TEST(WindowOnADesktop, TheFirstWindowIsTwiceTheMonitorWhereThatFits) {
  expectFirstWindowFits(1440, 1080, 2);
}

}  // namespace

#endif
