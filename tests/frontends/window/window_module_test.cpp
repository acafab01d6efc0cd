// The built program opens its window through the window's module, loaded only then: a run
// that plays to its end in a window on a virtual X server, and the program itself linked
// without SDL.
#include <gtest/gtest.h>

#include "support/shell.h"
#include "support/test_machine.h"
#include "x_server.h"

namespace {

using testing_support::quoted;
using testing_support::shell;

TEST(WindowModule, ProgramLinkedWithoutSdlOpensItsWindowThroughTheModule) {
  const std::string needed = shell("readelf -d " + quoted(KESTREL_PROGRAM) + " 2>&1");
  ASSERT_NE(needed.find("NEEDED"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("SDL"), std::string::npos) << needed;

  if (!window_testing::haveProgram("Xvfb"))
    GTEST_SKIP() << "Xvfb is not installed (package xvfb; scripts/setup.sh installs it)";
  window_testing::XServer server(1280, 960);
  ASSERT_TRUE(server.running()) << server.error();
  testing_support::TempFolder folder;
  folder.write("protokol.dem", "0 #0\r\n0 #80\r\n0 #13\r\n");  // to the end entry, Enter
  int status = -1;
  // --display=window names the window alone: without it the run would fail, not fall back.
  const std::string errors =
      shell("cd " + quoted(folder.path().string()) + " && SDL_AUDIODRIVER=dummy " +
                quoted(KESTREL_PROGRAM) + " --display=window --fast 2>&1 >/dev/null",
            &status);
  EXPECT_EQ(status, 0) << errors;
  EXPECT_EQ(errors, "");
}

}  // namespace
