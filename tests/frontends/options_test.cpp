/*
 * Checks the way from command-line arguments to a finished run: parsing against a list of
 * displays, the choice of a default display, and the exit status and messages of a launch. The
 * parsing tests use displays made up here, so their results do not depend on the build, while the
 * launch tests go through launchWith() and the frontends really built in. Those tests capture
 * standard output or standard error, and each capture must be fetched before the next one of the
 * same stream begins, since gtest allows only one at a time.
 */
#include "frontends/options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "frontends/built_frontends.h"
#include "frontends/frontend.h"
#include "frontends/launch_helpers.h"
#include "platform/dos_path.h"
#include "platform/machine.h"
#include "platform/run_time_stop.h"
#include "support/test_machine.h"

namespace {

using frontends::FrontendFactory;
using frontends::GivenOption;
using frontends::parseOptions;

// Fills the start member of the displays made up in these tests. Parsing and the choice of a
// default do not need a display to start, and a call would report a failure instead of showing
// anything.
frontends::FrontendStart noStart(const frontends::FrontendSettings&) {
  return frontends::FrontendStart::failed("not in this test");
}

// Two displays of a build, one with options of its own.
constexpr frontends::FrontendOption kScreenOptions[] = {
    {.name = "--mute", .help = "quiet"},
    {.name = "--scaling", .values = "auto|whole|fill", .help = "how"},
};
// The order counts: the messages expected below name the displays as "screen or headless", in the
// order of this array.
const FrontendFactory kDisplays[] = {
    {.name = "screen",
     .options = kScreenOptions,
     .available = [] { return true; },
     .start = noStart},
    {.name = "headless", .available = [] { return true; }, .start = noStart},
};

// One command line carries every kind of argument at once, with --display and --scaling given
// twice. The first shows that a repeat replaces the earlier value, the second that a frontend's
// own options are all passed on.
TEST(Options, ReadsEveryOption) {
  const auto parsed = parseOptions(
      {"--display=screen", "--fast", "--snapshots=out/a=b", "--no-graphics", "--mute", "--demo",
       "--display=headless", "--scaling=fill", "--scaling=whole", "--keyboard", "my runs"},
      kDisplays);
  ASSERT_EQ(parsed.error, "");
  const auto& o = parsed.options;
  EXPECT_EQ(o.display, "headless");  // the later one counts
  EXPECT_TRUE(o.fast);
  // Only the first = parts the name from the value, so "--snapshots=out/a=b" keeps the second one
  // as part of the folder.
  EXPECT_EQ(o.snapshotDir, "out/a=b");
  EXPECT_TRUE(o.noGraphics);
  EXPECT_TRUE(o.demo);
  EXPECT_TRUE(o.keyboard);
  EXPECT_EQ(o.folder, "my runs");
  EXPECT_FALSE(o.help);
  EXPECT_FALSE(o.version);
  // The frontends' own, in order: the frontend takes the last of each.
  const std::vector<GivenOption> own = {
      {"--mute", ""}, {"--scaling", "fill"}, {"--scaling", "whole"}};
  EXPECT_EQ(o.frontendOptions, own);
  const frontends::FrontendSettings settings{.options = own};
  // option() gives a null pointer for an option that was not given, as for --verbose below, so
  // this must hold before the next line reads through it.
  ASSERT_NE(settings.option("--scaling"), nullptr);
  EXPECT_EQ(*settings.option("--scaling"), "whole");
  EXPECT_EQ(settings.option("--verbose"), nullptr);

  // With no arguments, display and folder hold no value at all, which lets a caller tell "not
  // given" from a name that was given.
  const auto none = parseOptions(std::vector<std::string>{}, kDisplays);
  EXPECT_EQ(none.error, "");
  EXPECT_FALSE(none.options.display.has_value());
  EXPECT_TRUE(none.options.snapshotDir.empty());
  EXPECT_TRUE(none.options.frontendOptions.empty());
  EXPECT_FALSE(none.options.keyboard);
  EXPECT_FALSE(none.options.folder.has_value());
  EXPECT_TRUE(parseOptions({"--help"}, kDisplays).options.help);
  EXPECT_TRUE(parseOptions({"--version"}, kDisplays).options.version);
}

// A missing value and an empty one differ for --display: the bare option gets the message without
// an ending, while "--display=" adds "not ''". For --snapshots both get the same message, since an
// empty folder name is no use either.
TEST(Options, BadOptionsAreRefusedWithAReason) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-f"}, "unknown option '-f'"},
      {{"runs", "--fast", "more"}, "one FOLDER at most: 'runs', then 'more'"},
      {{"--keyboard=yes"}, "option '--keyboard' takes no value"},
      {{"--display=tv"}, "--display takes screen or headless (--display=headless), not 'tv'"},
      {{"--display"}, "--display takes screen or headless (--display=headless)"},
      {{"--display="}, "--display takes screen or headless (--display=headless), not ''"},
      {{"--snapshots"}, "--snapshots needs a folder: --snapshots=DIR"},
      {{"--snapshots="}, "--snapshots needs a folder: --snapshots=DIR"},
      {{"--fast=yes"}, "option '--fast' takes no value"},
      {{"--fast", "--mute=1"}, "option '--mute' takes no value"},
      {{"--demo=demo"}, "option '--demo' takes no value"},
      {{"--scaling"}, "--scaling takes auto, whole or fill (--scaling=whole)"},
      {{"--scaling=big"}, "--scaling takes auto, whole or fill (--scaling=whole), not 'big'"},
      {{"--verbose"}, "unknown option '--verbose'"},  // no display of this build has it
  };
  // The last argument labels a failure, so each case needs at least one.
  for (const auto& c : cases)
    EXPECT_EQ(parseOptions(c.args, kDisplays).error, c.error) << c.args.back();
}

// What the desktop's frontends find here, for the factories below.
bool graphicalDisplay = false;
// Like the flag above, this stands outside the test because the lambdas in the factories have no
// captures: they can read a variable of static storage, but not a local one that changes from case
// to case.
bool stdoutIsTerminal = false;

// Each case sets what the desktop offers and which displays are built. With a graphical display
// but no window built, as in {false, true, true}, the terminal is expected; with neither usable,
// headless, which is available in every case.
TEST(Options, DefaultDisplayPrefersWindowThenTerminal) {
  const FrontendFactory window{
      .name = "window", .available = [] { return graphicalDisplay; }, .start = noStart};
  const FrontendFactory terminal{
      .name = "terminal", .available = [] { return stdoutIsTerminal; }, .start = noStart};
  const FrontendFactory headless{
      .name = "headless", .available = [] { return true; }, .start = noStart};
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
    std::vector<FrontendFactory> built;
    // The list is filled in order of preference, window, terminal, headless, and the expected
    // display is the first available one in it.
    if (c.windowBuilt) built.push_back(window);
    built.push_back(terminal);
    built.push_back(headless);
    const FrontendFactory* chosen = frontends::defaultFrontend(built);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->name, c.expected) << c.windowBuilt << c.graphical << c.terminal;
  }
}

// The probe is a frontend of the tests' build alone, added as any new frontend is: --display
// chooses it, its options reach it, and --help lists them with its keys.
TEST(Options, AFrontendAddedToTheBuildIsChosenAndGetsItsOwnOptions) {
  // Does nothing and returns 0, so the text captured from the first launch comes from the probe,
  // and the status 2 of the second from the refused option.
  auto program = [](dos::Machine&) { return 0; };
  testing::internal::CaptureStdout();
  EXPECT_EQ(
      frontends_test::launchWith({"--display=probe", "--probe-shade=dark", "--fast"}, program), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "probe shows kestrel in the dark shade\nprobe finished\n");

  testing::internal::CaptureStderr();
  EXPECT_EQ(frontends_test::launchWith({"--display=probe", "--probe-shade=grey"}, program), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "kestrel: --probe-shade takes light or dark (--probe-shade=dark), not 'grey'\n"
            "Try 'kestrel --help' for the options.\n");

  testing::internal::CaptureStdout();
  EXPECT_EQ(frontends_test::launchWith({"--help"}, program), 0);
  const std::string help = testing::internal::GetCapturedStdout();
  // The line breaks inside the parts tie headings and entries to the start of their lines, and the
  // spaces fix the column where an option's explanation begins.
  for (const char* part :
       {"|headless|probe\n", "else headless, else probe\n",
        "\nOptions of the probe:\n  --probe-shade=light|dark\n"
        "                     the shade the probe says it shows\n",
        "\nKeys of the probe:\n  F8  the probe's own key\n", "\nThe probe shows nothing.\n"})
    EXPECT_NE(help.find(part), std::string::npos) << part << " not in:\n" << help;
}

// The flag is set only if the program is run. It is checked once at the end and so covers both
// launches.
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

  // Only a build without the window can refuse it by name. Where it is built in, the option is
  // valid and the launch would go on to start it.
  if (!frontends::findFrontend(frontends::builtFrontends(), "window")) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(frontends_test::launchWith({"--display=window"}, program), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not 'window'"), std::string::npos);
  }
  EXPECT_FALSE(ran);
}

TEST(Options, AMissingFileIsNamedOnStandardErrorWithWhatToDo) {
  testing_support::TempFolder folder;
  // With symbolic links resolved, the folder in the path handed to the program is spelled as the
  // expected message spells it.
  const std::string where = std::filesystem::canonical(folder.path()).string();
  auto program = [&](dos::Machine& machine) -> int {
    // The lambda promises an int but has no return statement: this call must not come back. It
    // ends the run, and launch() gives the error's number as the status, 2 here, printed as 002.
    dos::runTimeStopOpening(dos::kFileNotFound, machine.files, where + "/protokol.dem");
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(frontends_test::launchWith({"--display=headless", "--fast"}, program), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Runtime error 002\nkestrel: protokol.dem is missing in " + where +
                "; run kestrel from the demonstration folder, or run kestrel --demo\n");
  // A denied open where nothing stands (it went away) is the line alone.
  auto denied = [](dos::Machine& machine) -> int {
    dos::runTimeStopOpening(dos::kAccessDenied, machine.files, "x");
  };
  testing::internal::CaptureStderr();
  // The status follows the error code passed in, 5, even though no file named x was ever opened.
  EXPECT_EQ(frontends_test::launchWith({"--display=headless", "--fast"}, denied), 5);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Runtime error 005\n");
}

TEST(Options, AFileThatCannotBeReadIsNamedWithWhatStandsThere) {
  testing_support::TempFolder folder;
  const std::string where = std::filesystem::canonical(folder.path()).string();
  std::filesystem::create_directory(folder.path() / "protokol.dem");
  // A pipe without a writer: an ordinary blocking open for reading would wait here without end, so
  // the test also shows that openForReading() answers with an error instead of waiting.
  ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
  const struct {
    const char* name;
    std::string problem;
  } cases[] = {{"protokol.dem", "is a folder, not a file"},
               {"pipe", "is no regular file (a pipe, a device or a socket)"}};
  for (const auto& c : cases) {
    auto program = [&](dos::Machine& machine) -> int {
      int fd = -1;
      const std::string path = where + "/" + c.name;
      // The error code comes from a real attempt to open the path. For the folder and the pipe
      // alike it is 5, and the message then tells the two apart by what stands at the path.
      dos::runTimeStopOpening(machine.files.openForReading(path, fd), machine.files, path);
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(frontends_test::launchWith({"--display=headless", "--fast"}, program), 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Runtime error 005\nkestrel: " + std::string(c.name) + " in " + where + " " +
                  c.problem +
                  "; run kestrel from the demonstration folder, or run kestrel --demo\n")
        << c.name;
  }
}

TEST(Options, HelpAndVersionPrintAndEndWithZero) {
  // Would end with 5 if it were run, so the status 0 of both launches shows that help and version
  // finish without it.
  auto program = [](dos::Machine&) { return 5; };
  testing::internal::CaptureStdout();
  // The last argument makes this a program that takes its keys from standard input when headless;
  // the other launches here leave that off.
  EXPECT_EQ(frontends_test::launchWith({"--help"}, program, true), 0);
  const std::string help = testing::internal::GetCapturedStdout();
  for (const char* part : {"Usage: kestrel [OPTION]...", "--display=", "|terminal|headless",
                           "--fast", "--snapshots=DIR", "--no-graphics", "--version",
                           "byte 0 followed by its code", "Keys of the terminal:", "Ctrl+C"})
    EXPECT_NE(help.find(part), std::string::npos) << part;

  testing::internal::CaptureStdout();
  EXPECT_EQ(frontends_test::launchWith({"--version"}, program), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("kestrel ") + SUITE_VERSION + "\n");
}

}  // namespace
