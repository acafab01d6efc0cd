// The command-line options shared by every program, and the choice of display.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace frontends {

enum class Display { Window, Terminal, Headless };

struct Options {
  std::optional<Display> display;  // nullopt: the default display
  bool fast = false;               // virtual clock
  std::string snapshotDir;         // empty: no snapshots
  bool noGraphics = false;         // every InitGraph fails with -2
  bool mute = false;               // no sound from the window
  bool demo = false;               // run in the demonstration folder found beside the program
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

// True when this build has the window display. The one place to change when it comes.
bool windowFrontendBuilt();

// Window when it is built and a graphical display is there, else terminal when standard output
// is a terminal, else headless.
Display chooseDisplay(bool windowBuilt, bool graphicalDisplay, bool stdoutIsTerminal);
// The same for this process (DISPLAY / WAYLAND_DISPLAY and standard output).
Display defaultDisplay();

const char* displayName(Display display);

// The --help text. afterScript: the keyboard is read only once the key script is used up.
std::string helpText(const std::string& programName, const std::string& description,
                     bool keysFromStdinWhenHeadless, bool afterScript = false);

}  // namespace frontends
