// A frontend shows a program's machine and gives it its keyboard: the window, the terminal,
// or none (headless). Each is made by a factory chosen by name; a build's factories are listed
// by CMake (frontends/built_frontends.h), so the launcher knows none of them by type.
//
// A run: start() the frontend (a window opens here, and may fail), make the machine with its
// host(), attach() the frontend to the machine, run the program, machine.end(), finish().
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/key_help.h"

namespace dos {
class Host;
class Machine;
}  // namespace dos

namespace frontends {

// One option of a frontend's own (the window's --mute), which its factory lists: the launcher
// reads it whatever display runs, --help and the manual pages show it, and the frontend finds
// it in its FrontendSettings.
struct FrontendOption {
  std::string_view name{};    // "--scaling"
  std::string_view values{};  // "auto|whole|fill": it takes one of these; empty: a plain flag
  std::string_view help{};    // for --help, one sentence (wrapped there)
  std::string_view manual{};  // for the manual pages, a paragraph of plain text
};

// An option given on the command line: its name and value ("" for a flag).
struct GivenOption {
  std::string name;
  std::string value;
  bool operator==(const GivenOption&) const = default;
};

// What a frontend is told of the program it shows.
struct FrontendSettings {
  std::string programName{};   // "kestrel", "plover_a": the window title and PrtSc file names
  bool demonstration = false;  // a recorded script plays (the window title says so)
  // Headless keyboard: standard input's bytes are the keys (the viewer); else no keys at all.
  bool keysFromStdinWhenHeadless = false;
  std::string pictureFolder{};  // where the window's PrtSc saves; empty: the program's folder
  std::vector<GivenOption> options{};  // the frontends' options given, in order

  // The value given last to this option ("" for a flag), or null when it was not given.
  const std::string* option(std::string_view name) const;
};

class Frontend {
 public:
  virtual ~Frontend() = default;
  // The keyboard and real-time waits of the machine; the machine is made with it.
  virtual dos::Host& host() = 0;
  // Shows this machine, made with host(), from now on.
  virtual void attach(dos::Machine& machine) = 0;
  // Called after machine.end() when the program stopped with a non-zero status (why: the
  // reason in a few words): a frontend whose screen would vanish with the program (the
  // window) keeps it until the person has seen it.
  virtual void stopped(const std::string& /*why*/) {}
  // Called after machine.end(): leaves the screen and keyboard as they were found.
  virtual void finish() {}
};

// The one way a frontend (or a piece of one) says whether it started: what started, or the
// message why it could not.
template <class T>
struct Started {
  std::unique_ptr<T> started;
  std::string error;  // set when started is null

  static Started done(std::unique_ptr<T> what) { return {std::move(what), {}}; }
  static Started failed(std::string why) { return {nullptr, std::move(why)}; }
  explicit operator bool() const { return started != nullptr; }
};

using FrontendStart = Started<Frontend>;

struct FrontendFactory {
  std::string_view name{};  // as --display names it
  // When it is the default, for --help ("a graphical display is available"); empty: always.
  std::string_view availableWhen{};
  std::span<const FrontendOption> options{};  // its own options
  std::span<const KeyHelp> keys{};            // its own keys, which no program sees
  std::string_view notes{};                   // a paragraph more for --help, or empty
  // True when the frontend can show anything here (a graphical display, a terminal, ...); the
  // default display is the first factory of the build for which this holds.
  bool (*available)() = nullptr;
  FrontendStart (*start)(const FrontendSettings& settings) = nullptr;
};

// The factory of this name in the list, or null.
const FrontendFactory* findFrontend(std::span<const FrontendFactory> factories,
                                    std::string_view name);
// The first available factory of the list, or null.
const FrontendFactory* defaultFrontend(std::span<const FrontendFactory> factories);

}  // namespace frontends
