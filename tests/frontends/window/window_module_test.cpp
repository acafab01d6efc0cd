// The built program opens its window through the window's module, loaded only then: a run
// that plays to its end in a window on a virtual X server, and the program itself linked
// without SDL.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <math.h>

#include <filesystem>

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

// A copy of the program away from the module's place: --display=window is refused with the
// reason, whether the module is not there or is some other library without the entry.
TEST(WindowModule, AMissingModuleOrEntryRefusesTheWindowWithTheReason) {
  namespace fs = std::filesystem;
  Dl_info mathLibrary{};
  ASSERT_NE(
      ::dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cbrt)), &mathLibrary), 0);
  struct Case {
    const char* moduleFrom;  // the library put at the module's place, or none
    const char* reason;
  };
  for (const Case& c : {Case{nullptr, "kestrel_window.so: cannot open shared object file"},
                        Case{mathLibrary.dli_fname, "kestrel_window.so has no "}}) {
    testing_support::TempFolder folder;
    fs::create_directories(folder.path() / "bin");
    fs::copy_file(KESTREL_PROGRAM, folder.path() / "bin" / "kestrel");
    if (c.moduleFrom) {
      fs::create_directories(folder.path() / "lib/kestrel/modules");
      fs::copy_file(c.moduleFrom, folder.path() / "lib/kestrel/modules/kestrel_window.so");
    }
    int status = -1;
    const std::string errors = shell("cd " + quoted(folder.path().string()) +
                                         " && bin/kestrel --display=window --fast 2>&1 >/dev/null",
                                     &status);
    EXPECT_EQ(status, 2) << errors;
    EXPECT_EQ(errors.rfind("kestrel: no window display: ", 0), 0u) << errors;
    EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
  }
}

}  // namespace
