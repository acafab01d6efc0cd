// Runs a built program of the suite as a user starts it, on a folder of bad input: its exit
// status, what it wrote to standard error, and the checksums of the files around it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "hardening/bad_input.h"

namespace hardening {

struct Launch {
  std::string program;  // "kestrel" or "plover_a"
  std::vector<std::string> args;
  std::vector<Entry> entries;  // laid in the folder, which is the current directory
  std::string input;           // standard input (from a file beside the folder)
  bool stdinClosed = false;
  bool stderrClosed = false;
  std::uint64_t fileSizeLimit = 0;  // RLIMIT_FSIZE in bytes; 0 for none
};

struct LaunchOutcome {
  int status = -1;     // the exit status, or 128 + the signal that ended the process
  std::string errors;  // standard error
  std::map<std::string, std::uint64_t> before, after;  // folderChecksums of the folder
};

// Runs the program (as an ordinary user when the test runs as root, so file modes count) with
// standard output to /dev/null; a run that takes over a minute is ended by SIGALRM.
LaunchOutcome launchOnFolder(const Launch& launch, const std::filesystem::path& folder);

}  // namespace hardening
