// The programs as a person starts them on folders of their own: the FOLDER operand from another
// current folder, --keyboard, and the lines that say what is wrong with a folder or a script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "frontends/launch_helpers.h"
#include "support/files.h"
#include "support/shell.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::quoted;

// The status stays -1 unless the shell call fills it in, so it cannot pass for a status of 0 or 2.
struct ProgramRun {
  int status = -1;
  std::string errors;
  int snapshots = 0;  // of --snapshots=snaps in the current folder
};

// Runs the command line headless and fast in the folder `where`, keys on standard input.
ProgramRun runIn(const fs::path& where, const std::string& program, const std::string& arguments,
                 const std::string& keys = {}) {
  // The keys and the error text are kept outside `where`, so the folder under test holds only what
  // the test and the program put there. The folder is temporary, so the errors are read into the
  // result before returning.
  testing_support::TempFolder scratch;
  scratch.write("keys", keys);
  ProgramRun run;
  // `arguments` goes to the shell as it stands, so callers quote names with spaces themselves. The
  // cd makes the relative "snaps" land in `where`, and both redirections belong to the program
  // alone, not to the cd. Standard input is a file even without keys, so the program meets its end
  // at once instead of waiting on a terminal.
  testing_support::shell("cd " + quoted(where.string()) + " && " + quoted(program) +
                             " --display=headless --fast --snapshots=snaps " + arguments + " <" +
                             quoted((scratch.path() / "keys").string()) + " 2>" +
                             quoted((scratch.path() / "errors").string()),
                         &run.status);
  run.errors = testing_support::readFile(scratch.path() / "errors");
  // A refused start may leave no folder at all, which counts as 0. Each snapshot has one .txt, so
  // counting only these leaves out its .attr and the event log.
  if (fs::exists(where / "snaps"))
    for (const auto& entry : fs::directory_iterator(where / "snaps"))
      run.snapshots += entry.path().extension() == ".txt";
  return run;
}

TEST(ProgramFolder, EachProgramRunsInTheFolderItIsGivenFromAnyCurrentFolder) {
  // Three folders keep the roles apart: the copy is what the programs are given, `elsewhere` is
  // their current folder, and `reference` takes the snapshots of the --demo run so that the two
  // counts cannot mix.
  testing_support::TempFolder copy, elsewhere, reference;
  fs::copy(testing_support::sourcePath("demo"), copy.path() / "demo", fs::copy_options::recursive);
  const ProgramRun demo = runIn(reference.path(), KESTREL_PROGRAM, "--demo");
  ASSERT_EQ(demo.status, 0) << demo.errors;
  // The whole demonstration plays from the copy named, as it does with --demo.
  const ProgramRun kestrel =
      runIn(elsewhere.path(), KESTREL_PROGRAM, quoted((copy.path() / "demo").string()));
  EXPECT_EQ(kestrel.status, 0) << kestrel.errors;
  EXPECT_EQ(kestrel.errors, "");
  EXPECT_EQ(kestrel.snapshots, demo.snapshots);
  EXPECT_FALSE(fs::exists(copy.path() / "demo" / "snaps")) << "snapshots go where they are asked";

  // Clears the snapshots of the kestrel run, so that the count checked below comes from the viewer
  // alone.
  fs::remove_all(elsewhere.path() / "snaps");
  // Topic 1 with its caption and slides, from a trailing-slash path.
  const ProgramRun viewer =
      runIn(elsewhere.path(), PLOVER_A_PROGRAM, quoted((copy.path() / "demo").string() + "/"),
            "\r\r\r\r\r\x1b\x1b");
  EXPECT_EQ(viewer.status, 0) << viewer.errors;
  EXPECT_EQ(viewer.errors, "");
  EXPECT_GE(viewer.snapshots, 6);
}

TEST(ProgramFolder, AFolderThatCannotBeUsedIsNamedWithWhyAndStatusTwo) {
  testing_support::TempFolder here;
  here.write("a file", "x");
  // The arguments carry their own shell quotes. PROGRAM in an error stands for the name of the
  // program being run, since both programs share the table.
  const struct {
    const char* arguments;
    const char* error;  // after "PROGRAM: "
  } cases[] = {
      {"nowhere", "cannot run in 'nowhere': there is no such folder"},
      {"'a file'", "cannot run in 'a file': it is a file, not a folder"},  // + for kestrel
      {"'a file/below'", "cannot run in 'a file/below': there is no such folder"},
      {". ..", "one FOLDER at most: '.', then '..'\nTry 'PROGRAM --help' for the options."},
      {"--demo .",
       "--demo runs in the demonstration folder: give it or a FOLDER, not both\nTry 'PROGRAM "
       "--help' for the options."},
  };
  for (const char* program : {KESTREL_PROGRAM, PLOVER_A_PROGRAM}) {
    const std::string name = fs::path(program).filename().string();
    for (const auto& c : cases) {
      std::string expected = name + ": " + c.error + "\n";
      // Replaces PROGRAM, 7 letters, until none is left. The loop ends because the names put in do
      // not contain that word themselves.
      for (std::size_t at; (at = expected.find("PROGRAM")) != std::string::npos;)
        expected.replace(at, 7, name);
      // Only kestrel adds this hint, and it belongs before the final newline, hence the position
      // size() - 1.
      if (name == "kestrel" && std::string(c.arguments) == "'a file'")
        expected.insert(expected.size() - 1,
                        "; to open a result file, run kestrel --keyboard in its folder (or name "
                        "the folder) and choose it");
      const ProgramRun run = runIn(here.path(), program, c.arguments);
      EXPECT_EQ(run.status, 2) << name << " " << c.arguments;
      EXPECT_EQ(run.errors, expected) << name << " " << c.arguments;
      // No snapshot shows that the program stopped before it put up a screen.
      EXPECT_EQ(run.snapshots, 0) << name << " " << c.arguments;
    }
  }
  // The viewer reads the keyboard anyway: it has no --keyboard.
  const ProgramRun viewer = runIn(here.path(), PLOVER_A_PROGRAM, "--keyboard");
  EXPECT_EQ(viewer.status, 2);
  EXPECT_EQ(viewer.errors,
            "plover_a: unknown option '--keyboard' (plover_a reads the keyboard from the start)\n"
            "Try 'plover_a --help' for the options.\n");
}

// The keys are a zero byte and P, the two-byte code of the Down arrow, then Enter. The string is
// built with its length, 3, because it begins with a zero byte and would otherwise be empty.
TEST(ProgramFolder, WithKeyboardTheScriptIsNotReadAndTheKeysComeFromTheFirst) {
  using Case = std::pair<const char*, const char*>;  // protokol.dem (null: none), FOLDER
  for (const auto& [script, folder] :
       {Case{nullptr, ""}, Case{"0 #13\r\n", ""}, Case{nullptr, "runs"}}) {
    testing_support::TempFolder here;
    if (script) here.write("protokol.dem", script);  // would open the chooser
    if (*folder) fs::create_directory(here.path() / folder);
    // Down to the end entry, Enter.
    const ProgramRun run = runIn(here.path(), KESTREL_PROGRAM, "--keyboard " + std::string(folder),
                                 std::string("\0P\r", 3));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.snapshots, 3);  // the menu at both keys, and the end
  }
}

TEST(ProgramFolder, AKeyScriptThatCannotBeReadIsNamedWithTheKeyboardStart) {
  testing_support::TempFolder missing, folder, fifo;
  fs::create_directory(folder.path() / "protokol.dem");
  // Opening a pipe for reading normally waits for a writer, and there is none here; this case
  // therefore finishes only if the program looks at the kind of file before it reads.
  ASSERT_EQ(::mkfifo((fifo.path() / "protokol.dem").c_str(), 0600), 0);
  const std::string advice =
      "; run kestrel from the demonstration folder, or run kestrel --demo; for your own result "
      "files: kestrel --keyboard [FOLDER]\n";
  const struct {
    const fs::path& where;
    int status;
    std::string error;
  } cases[] = {
      {missing.path(), 2, "Runtime error 002\nkestrel: protokol.dem is missing in "},
      {folder.path(), 5, "Runtime error 005\nkestrel: protokol.dem in "},
      {fifo.path(), 5, "Runtime error 005\nkestrel: protokol.dem in "},
  };
  // Matched to the cases by index. The first is empty because "is missing in" already states the
  // problem before the folder's name; the other two follow the name.
  const std::string problems[] = {"", " is a folder, not a file",
                                  " is no regular file (a pipe, a device or a socket)"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const ProgramRun run = runIn(c.where, KESTREL_PROGRAM, "");
    EXPECT_EQ(run.status, c.status);
    // The message gives the folder with symbolic links resolved, so the temporary path is resolved
    // too before comparing.
    EXPECT_EQ(run.errors, c.error + fs::canonical(c.where).string() + problems[i] + advice);
  }
}

}  // namespace
