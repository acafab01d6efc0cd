// The command-line options shared by every program.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/key_help.h"
#include "frontends/picture_layout.h"

namespace frontends {

struct Options {
  std::optional<std::string> display;  // a frontend's name; nullopt: the default display
  bool fast = false;                   // virtual clock
  std::string snapshotDir;             // empty: no snapshots
  bool noGraphics = false;             // every InitGraph fails with -2
  bool mute = false;                   // no sound from the window
  bool demo = false;                   // run in the demonstration folder found beside the program
  bool verbose = false;                // messages of the sound and video libraries on stderr
  Scaling scaling = Scaling::Auto;
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was good
};

// Parses argv[1..argc-1]. A later option overrides an earlier one of its kind.
ParsedOptions parseOptions(const std::vector<std::string>& args);
ParsedOptions parseOptions(int argc, char** argv);

// The --help text: the options, the program's keys under keysTitle, the window's (when this
// build has it) and the terminal's keys. afterScript: the keyboard is read only once the key
// script is used up.
std::string helpText(const std::string& programName, const std::string& description,
                     bool keysFromStdinWhenHeadless, bool windowBuilt, bool afterScript = false,
                     std::string_view keysTitle = {}, std::span<const KeyHelp> keys = {});

}  // namespace frontends
