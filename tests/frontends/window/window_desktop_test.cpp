// The window on a desktop with a window manager (openbox on a virtual X server): its first
// size leaves the whole window, frame and title bar too, on the screen.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "frontends/window/window_display.h"
#include "platform/graphics.h"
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

// The number after "  name" in xwininfo's lines.
int infoValue(const std::string& info, const std::string& name) {
  const std::size_t at = info.find("  " + name);
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size() + 2);
}

// Opens the window on a screen of this size with openbox and checks that the whole window,
// frame and all, is on the screen at the expected size, and that the picture in it (a blue
// text screen) is as wide as the window.
void expectFirstWindowFits(int screenWidth, int screenHeight, int width, int height) {
  for (const char* program : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"})
    if (!haveProgram(program))
      GTEST_SKIP() << program << " is not installed (scripts/setup.sh installs it)";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const struct { int width, height; } c{screenWidth, screenHeight};
  {
    XServer server(c.width, c.height, true);
    ASSERT_TRUE(server.running() && server.error().empty()) << server.error();
    frontends::Started<frontends::WindowDisplay> opened =
        frontends::openWindowDisplay({.programName = "window_test_desktop"});
    ASSERT_TRUE(opened) << opened.error;
    const auto& window = opened.started;
    testing_support::TempFolder folder;
    dos::Machine machine(realTime(folder), *window);
    window->attach(machine);
    machine.console.setBackground(dos::Blue);
    machine.console.clearWindow();
    machine.waitBegins(dos::WaitKind::Key);
    window->sleepFor(200);
    std::string id = output("xdotool search --name '^window_test_desktop$' | head -1");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    ASSERT_FALSE(id.empty());
    // xwininfo, as xdotool counts the frame twice in the window's place.
    const std::string geometry = output("xwininfo -id " + id);
    const int x = infoValue(geometry, "Absolute upper-left X:");
    const int y = infoValue(geometry, "Absolute upper-left Y:");
    const int w = infoValue(geometry, "Width:"), h = infoValue(geometry, "Height:");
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
    EXPECT_EQ(w, width) << where;
    EXPECT_EQ(h, height) << where;
    EXPECT_GE(x - left, 0) << where;
    EXPECT_GE(y - top, 0) << where;
    EXPECT_LE(x + w + right, c.width) << where;
    EXPECT_LE(y + h + bottom, c.height) << where;

    std::optional<Image> shown;
    for (int i = 0; i < 40 && !(shown && shown->width == w); ++i) {
      window->sleepFor(50);
      shown = captureWindow("window_test_desktop");
    }
    ASSERT_TRUE(shown) << where;
    const std::uint32_t blue = dos::kPaletteRgb[dos::Blue];
    int pictureWidth = 0;
    for (int column = 0; column < shown->width; ++column)
      pictureWidth += shown->at(column, shown->height / 2) == blue;
    // All of it but a column where the smoothing meets the edge.
    EXPECT_GE(pictureWidth, w - 2) << where;
    EXPECT_GE(pictureWidth, 1000) << where;
  }
}

// 1280 x 1024, where twice 640 x 480 no longer fits with a frame: the window fills the
// height that is left, its picture filled too (not 640 x 480 with black around it).
TEST(WindowOnADesktop, TheFirstWindowFitsTheScreenWithItsFrame) {
  expectFirstWindowFits(1280, 1024, 1278, 958);
}

TEST(WindowOnADesktop, TheFirstWindowIsTwiceTheMonitorWhereThatFits) {
  expectFirstWindowFits(1440, 1080, 1280, 960);
}

}  // namespace
