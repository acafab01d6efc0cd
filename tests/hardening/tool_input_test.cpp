// The tools fed bad numbers and impossible runs, as processes in a folder of files: each case
// ends with its stated status and one line saying what is wrong, within a CPU limit (no hang)
// and a file size limit (no disk filled), and every file around it keeps its checksum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hardening/bad_input.h"
#include "support/shell.h"
#include "support/test_machine.h"

namespace {

using hardening::Entry;
using hardening::file;
using testing_support::quoted;

// Picks the program to start. The test's conditional takes every value other than FlowSolver for
// the result file maker, so a third tool needs a branch there as well as an enumerator here.
enum class Tool { FlowSolver, MakeResultFile };

// One run of a tool and what must come of it. The table fills these by position, so the field
// order is part of its format, and a new field belongs at the end with a default, as fileLimitKB
// has.
struct ToolCase {
  const char* name;
  Tool tool;
  // Each element reaches the tool as one argument, an empty one included: {"--grt", ""} and
  // {"--grt"} are different cases with different messages.
  std::vector<std::string> args;
  std::vector<Entry> entries;
  int status;
  std::string message;       // a piece of what the tool writes to standard error
  // Doubled for the shell, whose ulimit -f counts blocks of 512 bytes: 64 becomes 128 blocks, or
  // 65536 bytes. The two disk full cases lower it; the others keep 64 MB.
  long fileLimitKB = 65536;  // the largest file the tool may write, as on a nearly full disk
};

// A result file the user already has, which no failed run may touch.
const Entry kEarlierRun = file("RUN.RES", "EARLIER RUN          1\r\n  31  31\r\n");

// The expected status is 2 except where make_result_file fails to write its output, which is 1;
// the solver ends with 2 for that as well.
std::vector<ToolCase> toolCases() {
  const std::string grid = "takes a whole number from 3 to 129, not ";
  // Some values would look valid after a careless conversion: 4294967299 is 2^32 + 3, so cut to 32
  // bits it would pass as the grid size 3, and 2.5 or 12k read only as far as the digits go would
  // pass as 2 or 12.
  return {
      {"solver: benchmark grid 0", Tool::FlowSolver, {"--benchmark", "0"}, {}, 2, grid + "0"},
      {"solver: benchmark grid 1", Tool::FlowSolver, {"--benchmark", "1"}, {}, 2, grid + "1"},
      {"solver: benchmark grid -3", Tool::FlowSolver, {"--benchmark", "-3"}, {}, 2, grid + "-3"},
      {"solver: benchmark grid 1e10",
       Tool::FlowSolver,
       {"--benchmark", "1e10"},
       {},
       2,
       grid + "1e10"},
      {"solver: benchmark with other options",
       Tool::FlowSolver,
       {"--benchmark", "9", "--grid", "5", "5"},
       {},
       2,
       "--benchmark [GRID] takes no other options"},
      {"solver: grid 1e10",
       Tool::FlowSolver,
       {"--grid", "1e10", "31", "--out", "RUN.RES"},
       {kEarlierRun},
       2,
       "--grid takes a whole number from 3 to 31, not 1e10"},
      {"solver: grid above 32 bits",
       Tool::FlowSolver,
       {"--grid", "31", "4294967299"},
       {},
       2,
       "--grid takes a whole number from 3 to 31, not 4294967299"},
      {"solver: compute grid huge",
       Tool::FlowSolver,
       {"--compute-grid", "1e300", "61"},
       {},
       2,
       "--compute-grid takes a whole number from 3 to 257, not 1e300"},
      {"solver: compute grid coarser than the written",
       Tool::FlowSolver,
       {"--grid", "31", "31", "--compute-grid", "21", "21"},
       {},
       2,
       "the compute grid must have as many nodes as the written grid"},
      {"solver: number 1e12",
       Tool::FlowSolver,
       {"--number", "1e12"},
       {},
       2,
       "--number takes a whole number from -32768 to 32767, not 1e12"},
      {"solver: number a fraction",
       Tool::FlowSolver,
       {"--number", "2.5"},
       {},
       2,
       "--number takes a whole number from -32768 to 32767, not 2.5"},
      {"solver: fields every 1e12",
       Tool::FlowSolver,
       {"--fields-every", "1e12"},
       {},
       2,
       "--fields-every takes a whole number from 0 to 100000, not 1e12"},
      {"solver: fields every -1",
       Tool::FlowSolver,
       {"--fields-every", "-1"},
       {},
       2,
       "--fields-every takes a whole number from 0 to 100000, not -1"},
      {"solver: slide size 1e10",
       Tool::FlowSolver,
       {"--slide-size", "1e10", "250"},
       {},
       2,
       "--slide-size takes a whole number from 16 to 640, not 1e10"},
      {"solver: slide size -1e300",
       Tool::FlowSolver,
       {"--slide-size", "304", "-1e300"},
       {},
       2,
       "--slide-size takes a whole number from 16 to 480, not -1e300"},
      {"solver: no threads",
       Tool::FlowSolver,
       {"--threads", "0"},
       {},
       2,
       "--threads takes a whole number from 1 to 64, not 0"},
      {"solver: empty number",
       Tool::FlowSolver,
       {"--grt", ""},
       {},
       2,
       "--grt needs a number, not an empty text"},
      {"solver: real beyond double",
       Tool::FlowSolver,
       {"--tauf", "1e400"},
       {},
       2,
       "--tauf needs a finite number, not \"1e400\""},
      {"solver: NaN", Tool::FlowSolver, {"--pr", "nan"}, {}, 2, "--pr needs a finite number"},
      {"solver: value missing", Tool::FlowSolver, {"--grt"}, {}, 2, "missing value after --grt"},
      {"solver: empty part of an obstacle",
       Tool::FlowSolver,
       {"--obstacle", "0.1,,0.5,0.5"},
       {},
       2,
       "--obstacle needs a number, not an empty text"},
      {"solver: a step so small the run never ends",
       Tool::FlowSolver,
       {"--dtaul", "1e-300", "--out", "RUN.RES"},
       {kEarlierRun},
       2,
       "DTAUL is too small for TAUF"},
      {"solver: a result file larger than 1 GB",
       Tool::FlowSolver,
       {"--tauf", "100", "--dtaug", "0.001", "--fields-every", "1", "--out", "RUN.RES"},
       {kEarlierRun},
       2,
       "more than 1024 MB"},
      {"solver: a flow too fast for its grid, the earlier file kept",
       Tool::FlowSolver,
       {"--grt", "1e12", "--tlf", "1", "--tri", "0", "--tauf", "0.02", "--dtaug", "0.01", "--out",
        "RUN.RES"},
       {kEarlierRun},
       2,
       "steps, more than"},
      {"solver: a run that blows up, the earlier file kept",
       Tool::FlowSolver,
       {"--grt", "1e300", "--tlf", "1", "--tri", "0", "--tauf", "0.02", "--dtaug", "0.01", "--out",
        "RUN.RES"},
       {kEarlierRun},
       2,
       "the run became unstable"},
      {"solver: the disk full while writing, the earlier file kept",
       Tool::FlowSolver,
       {"--grid", "11", "11", "--compute-grid", "11", "11", "--tauf", "0.5", "--dtaug", "0.001",
        "--fields-every", "1", "--out", "RUN.RES"},
       {kEarlierRun},
       2,
       "cannot write RUN.RES: File too large",
       64},

      {"make_result_file: count -5",
       Tool::MakeResultFile,
       {"OUT.RES", "-5"},
       {},
       2,
       "RECORDS must be a whole number from 0 to 10000000"},
      {"make_result_file: count 10^23",
       Tool::MakeResultFile,
       {"OUT.RES", "100000000000000000000000"},
       {},
       2,
       "RECORDS must be at most 10000000"},
      {"make_result_file: count empty",
       Tool::MakeResultFile,
       {"OUT.RES", ""},
       {},
       2,
       "RECORDS is empty"},
      {"make_result_file: count with a unit",
       Tool::MakeResultFile,
       {"OUT.RES", "12k"},
       {},
       2,
       "RECORDS must be a whole number"},
      {"make_result_file: no count", Tool::MakeResultFile, {"OUT.RES"}, {}, 2, "usage:"},
      {"make_result_file: the disk full while writing, the earlier file kept",
       Tool::MakeResultFile,
       {"RUN.RES", "5000"},
       {kEarlierRun},
       1,
       "cannot write RUN.RES: File too large",
       256},
  };
}

// Runs each case as a process of its own in a new folder, then checks the exit status, the
// message, its single line and the folder's contents. The checks are EXPECTs, so a failing case
// does not stop those after it.
TEST(BadInput, TheToolsRefuseBadNumbersAndImpossibleRunsLeavingTheFilesAlone) {
  for (const ToolCase& c : toolCases()) {
    SCOPED_TRACE(c.name);
    testing_support::TempFolder folder;
    for (const Entry& e : c.entries) folder.write(e.name, e.bytes);
    // Taken after the entries are written and before the tool starts, so a difference at the end
    // comes from the run itself.
    const auto before = hardening::folderChecksums(folder.path());
    // The limits are set in the shell and kept across exec, which puts the tool in the shell's
    // place so that its exit status is the one returned. With XFSZ ignored, also kept across exec,
    // a write beyond the file limit fails with "File too large" and the tool can report it; by
    // default the signal would kill it. The && chain starts the tool only if the folder was
    // entered and the limits were set.
    std::string command =
        "cd " + quoted(folder.path().string()) + " && ulimit -t 60 && ulimit -f " +
        std::to_string(2 * c.fileLimitKB) + " && trap '' XFSZ && exec " +
        quoted(c.tool == Tool::FlowSolver ? FLOW_SOLVER_PROGRAM : MAKE_RESULT_FILE_PROGRAM);
    for (const std::string& a : c.args) command += " " + quoted(a);
    int status = 0;
    // The order of the redirections matters: standard error is first joined to the captured
    // output, then standard output alone goes to /dev/null. The other way round both would be
    // discarded and errors would be empty.
    const std::string errors = testing_support::shell(command + " 2>&1 >/dev/null", &status);
    EXPECT_EQ(status, c.status) << errors;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    // Exactly one LF: a message without its line end fails here, and so does one followed by
    // further lines of usage text.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(hardening::folderChecksums(folder.path()), before);
  }
}

}  // namespace
