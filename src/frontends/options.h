// The command-line options shared by every program.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace frontends {

struct Options {
  std::optional<std::string> display;  // a frontend's name; nullopt: the default display
  bool fast = false;                   // virtual clock
  std::string snapshotDir;             // empty: no snapshots
  bool noGraphics = false;             // every InitGraph fails with -2
  bool mute = false;                   // no sound from the window
  bool demo = false;                   // run in the demonstration folder found beside the program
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

// The --help text. windowBuilt: this build has the window display. afterScript: the keyboard
// is read only once the key script is used up.
std::string helpText(const std::string& programName, const std::string& description,
                     bool keysFromStdinWhenHeadless, bool windowBuilt, bool afterScript = false);

}  // namespace frontends
