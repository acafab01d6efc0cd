// The command-line options: the programs' own, shared by every program, and those of the
// frontends the build has, which their factories list.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontends/frontend.h"
#include "frontends/program_info.h"

namespace frontends {

struct Options {
  std::optional<std::string> display;  // a frontend's name; nullopt: the default display
  bool fast = false;                   // virtual clock
  std::string snapshotDir;             // empty: no snapshots
  bool noGraphics = false;             // every InitGraph fails with -2
  bool demo = false;                   // run in the demonstration folder found beside the program
  bool keyboard = false;               // no key script: the keyboard from the first key
  std::optional<std::string> folder;   // the FOLDER operand: run as if started there
  bool help = false;
  bool version = false;
  std::vector<GivenOption> frontendOptions;  // the frontends' own, in the order given
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was good
};

// Parses argv[1..argc-1] with these frontends' names and options. A later option overrides an
// earlier one of its kind.
ParsedOptions parseOptions(const std::vector<std::string>& args,
                           std::span<const FrontendFactory> frontends);
ParsedOptions parseOptions(int argc, char** argv, std::span<const FrontendFactory> frontends);

// The --help text: the options, the program's keys, each frontend's options and keys.
// --keyboard is listed for a program that plays a key script only.
std::string helpText(const ProgramInfo& program, std::span<const FrontendFactory> frontends);

// A paragraph broken into lines of at most width columns, each started with indent spaces.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width);

}  // namespace frontends
