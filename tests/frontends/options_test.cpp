#include "frontends/options.h"

#include <gtest/gtest.h>

#include "frontends/frontend.h"
#include "frontends/launch_helpers.h"
#include "platform/dos_path.h"
#include "platform/machine.h"
#include "platform/run_time_stop.h"
#include "support/test_machine.h"

namespace {

using frontends::parseOptions;

TEST(Options, ReadsEveryOption) {
  const auto parsed =
      parseOptions({"--display=terminal", "--fast", "--snapshots=out/a=b", "--no-graphics",
                    "--mute", "--demo", "--display=headless", "--verbose", "--scaling=fill"});
  ASSERT_EQ(parsed.error, "");
  const auto& o = parsed.options;
  EXPECT_EQ(o.display, "headless");  // the later one counts
  EXPECT_TRUE(o.fast);
  EXPECT_EQ(o.snapshotDir, "out/a=b");
  EXPECT_TRUE(o.noGraphics);
  EXPECT_TRUE(o.mute);
  EXPECT_TRUE(o.demo);
  EXPECT_TRUE(o.verbose);
  EXPECT_EQ(o.scaling, frontends::Scaling::Fill);
  EXPECT_FALSE(o.help);
  EXPECT_FALSE(o.version);

  const auto none = parseOptions(std::vector<std::string>{});
  EXPECT_EQ(none.error, "");
  EXPECT_FALSE(none.options.display.has_value());
  EXPECT_TRUE(none.options.snapshotDir.empty());
  EXPECT_FALSE(none.options.verbose);
  EXPECT_EQ(none.options.scaling, frontends::Scaling::Auto);
  EXPECT_TRUE(parseOptions({"--help"}).options.help);
  EXPECT_TRUE(parseOptions({"--version"}).options.version);
}

TEST(Options, BadOptionsAreRefusedWithAReason) {
  const struct {
    std::vector<std::string> args;
    const char* errorPart;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-f"}, "unknown option '-f'"},
      {{"protokol.dem"}, "unexpected argument 'protokol.dem'"},
      {{"--display=tv"}, "not 'tv'"},
      {{"--display"}, "--display takes window, terminal or headless"},
      {{"--display="}, "--display takes"},
      {{"--snapshots"}, "--snapshots needs a folder"},
      {{"--snapshots="}, "--snapshots needs a folder"},
      {{"--fast=yes"}, "'--fast' takes no value"},
      {{"--fast", "--mute=1"}, "'--mute' takes no value"},
      {{"--demo=demo"}, "'--demo' takes no value"},
      {{"--scaling"}, "--scaling takes auto, whole or fill"},
      {{"--scaling=big"}, "not 'big'"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseOptions(c.args);
    EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos)
        << c.args.front() << " gave: " << parsed.error;
  }
}

// What the desktop's frontends find here, for the factories below.
bool graphicalDisplay = false;
bool stdoutIsTerminal = false;

frontends::FrontendStart noStart(const frontends::FrontendSettings&) {
  return frontends::FrontendStart::failed("not in this test");
}

TEST(Options, DefaultDisplayPrefersWindowThenTerminal) {
  const frontends::FrontendFactory window{"window", [] { return graphicalDisplay; }, noStart};
  const frontends::FrontendFactory terminal{"terminal", [] { return stdoutIsTerminal; }, noStart};
  const frontends::FrontendFactory headless{"headless", [] { return true; }, noStart};
  const struct {
    bool windowBuilt, graphical, terminal;
    const char* expected;
  } cases[] = {
      {true, true, true, "window"},      {true, true, false, "window"},
      {true, false, true, "terminal"},   {false, true, true, "terminal"},
      {false, true, false, "headless"},  {true, false, false, "headless"},
      {false, false, false, "headless"},
  };
  for (const auto& c : cases) {
    graphicalDisplay = c.graphical;
    stdoutIsTerminal = c.terminal;
    std::vector<frontends::FrontendFactory> built;
    if (c.windowBuilt) built.push_back(window);
    built.push_back(terminal);
    built.push_back(headless);
    const frontends::FrontendFactory* chosen = frontends::defaultFrontend(built);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->name, c.expected) << c.windowBuilt << c.graphical << c.terminal;
  }
}

TEST(Options, LaunchEndsWithStatusTwoOnABadOptionWithoutRunning) {
  bool ran = false;
  auto program = [&](dos::Machine&) {
    ran = true;
    return 0;
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(frontends_test::launchWith({"--fast", "--colour"}, program), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "kestrel: unknown option '--colour'\nTry 'kestrel --help' for the options.\n");

#ifndef SUITE_HAVE_SDL2
  testing::internal::CaptureStderr();
  EXPECT_EQ(frontends_test::launchWith({"--display=window"}, program), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no window display"), std::string::npos);
#endif
  EXPECT_FALSE(ran);
}

TEST(Options, AMissingFileIsNamedOnStandardErrorWithWhatToDo) {
  testing_support::TempFolder folder;
  const std::string where = std::filesystem::canonical(folder.path()).string();
  auto program = [&](dos::Machine& machine) -> int {
    dos::runTimeStopOpening(dos::kFileNotFound, machine.files, where + "/protokol.dem");
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(frontends_test::launchWith({"--display=headless", "--fast"}, program), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Runtime error 002\nkestrel: protokol.dem is missing in " + where +
                "; run kestrel from the demonstration folder, or run kestrel --demo\n");
  // Any other failed open is the line alone.
  auto denied = [](dos::Machine& machine) -> int {
    dos::runTimeStopOpening(dos::kAccessDenied, machine.files, "x");
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(frontends_test::launchWith({"--display=headless", "--fast"}, denied), 5);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Runtime error 005\n");
}

TEST(Options, HelpAndVersionPrintAndEndWithZero) {
  auto program = [](dos::Machine&) { return 5; };
  testing::internal::CaptureStdout();
  EXPECT_EQ(frontends_test::launchWith({"--help"}, program, true), 0);
  const std::string help = testing::internal::GetCapturedStdout();
  for (const char* part :
       {"Usage: kestrel [OPTION]...", "--display=window|terminal|headless", "--fast",
        "--snapshots=DIR", "--no-graphics", "--mute", "--scaling=auto|whole|fill", "--verbose",
        "--version", "byte 0 followed by its code", "Ctrl+C"})
    EXPECT_NE(help.find(part), std::string::npos) << part;

  testing::internal::CaptureStdout();
  EXPECT_EQ(frontends_test::launchWith({"--version"}, program), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("kestrel ") + SUITE_VERSION + "\n");
}

}  // namespace
