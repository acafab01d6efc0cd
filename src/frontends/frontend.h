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

#include "frontends/picture_layout.h"

namespace dos {
class Host;
class Machine;
}  // namespace dos

namespace frontends {

// What a frontend is told of the program it shows.
struct FrontendSettings {
  std::string programName;     // "kestrel", "plover_a": the window title and PrtSc file names
  bool demonstration = false;  // a recorded script plays (the window title says so)
  // Headless keyboard: standard input's bytes are the keys (the viewer); else no keys at all.
  bool keysFromStdinWhenHeadless = false;
  bool mute = false;                // no sound
  std::string pictureFolder;        // where the window's PrtSc saves; empty: the program's folder
  bool verbose = false;             // the sound and video libraries' messages on stderr
  Scaling scaling = Scaling::Auto;  // how the window scales its picture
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
  std::string_view name;  // as --display names it
  // True when the frontend can show anything here (a graphical display, a terminal, ...); the
  // default display is the first factory of the build for which this holds.
  bool (*available)();
  FrontendStart (*start)(const FrontendSettings& settings);
};

// The factory of this name in the list, or null.
const FrontendFactory* findFrontend(std::span<const FrontendFactory> factories,
                                    std::string_view name);
// The first available factory of the list, or null.
const FrontendFactory* defaultFrontend(std::span<const FrontendFactory> factories);

}  // namespace frontends
