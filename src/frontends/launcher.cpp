#include "frontends/launcher.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "frontends/demo_folder.h"
#include "frontends/headless_host.h"
#include "frontends/options.h"
#include "frontends/snapshot_recorder.h"
#include "frontends/terminal_display.h"
#include "frontends/terminal_host.h"
#include "frontends/terminal_session.h"
#include "platform/machine.h"
#include "platform/run_time_stop.h"
#ifdef SUITE_HAVE_SDL2
#include "frontends/window/window_display.h"
#endif

namespace {

using frontends::Display;

// The code DOS programs stopped with when the heap ran out.
constexpr int kOutOfMemoryStatus = 203;

struct Outcome {
  int status = 0;
  std::string message;             // for standard error, once the terminal is back in order
  bool windowUnavailable = false;  // no program ran: the window could not be opened
};

// The folder the program runs in, and where the window saves its pictures (empty: there too).
struct Folders {
  std::string program = ".";
  std::string pictures;
};

Outcome runProgram(const frontends::Options& options, const Folders& folders, Display display,
                   const ProgramInfo& info, const std::function<int(dos::Machine&)>& program) {
  dos::MachineOptions machineOptions;
  machineOptions.virtualClock = options.fast;
  machineOptions.graphicsHardware = !options.noGraphics;
  machineOptions.currentDirectory = folders.program;

  std::unique_ptr<frontends::TerminalSession> session;
  std::unique_ptr<dos::Host> host;
  frontends::TerminalHost* terminalHost = nullptr;
  switch (display) {
    case Display::Terminal: {
      session = std::make_unique<frontends::TerminalSession>(STDIN_FILENO, STDOUT_FILENO);
      auto keys = std::make_unique<frontends::TerminalHost>(STDIN_FILENO, session.get());
      terminalHost = keys.get();
      host = std::move(keys);
      break;
    }
    case Display::Headless:
      if (info.keyboardFromStdinWhenHeadless) {
        host = std::make_unique<frontends::ByteKeysHost>(STDIN_FILENO);
      } else {
        host = std::make_unique<dos::NoKeysHost>();
      }
      break;
    case Display::Window:
#ifdef SUITE_HAVE_SDL2
      // The machine needs its host before the window can be opened on it.
      host = std::make_unique<frontends::WindowHost>();
      break;
#else
      return {2, info.name + ": no window display in this build"};
#endif
  }

  dos::Machine machine(machineOptions, *host);
  std::optional<frontends::SnapshotRecorder> recorder;
  if (!options.snapshotDir.empty()) {
    recorder.emplace(machine, options.snapshotDir);
    if (!recorder->ok()) return {2, info.name + ": " + recorder->error()};
    machine.addObserver(&*recorder);
  }
#ifdef SUITE_HAVE_SDL2
  std::unique_ptr<frontends::WindowDisplay> window;  // outlives machine.end()
  if (display == Display::Window) {
    std::string reason;
    window = frontends::openWindowDisplay(
        machine, {info.name, info.demonstration, options.mute || options.fast, folders.pictures},
        reason);
    if (!window) return {2, info.name + ": " + reason, true};
    static_cast<frontends::WindowHost&>(*host).attach(window.get());
    machine.addObserver(window.get());
  }
#endif
  std::optional<frontends::TerminalDisplay> terminal;
  if (display == Display::Terminal) {
    terminal.emplace(machine, STDOUT_FILENO, session.get(), frontends::TerminalDisplay::SizeQuery{},
                     frontends::chooseTerminalPictures(*terminalHost, STDIN_FILENO, STDOUT_FILENO));
    machine.addObserver(&*terminal);
    terminalHost->onResize([&terminal] { terminal->present(); });
  }

  Outcome outcome;
  try {
    outcome.status = program(machine);
  } catch (const dos::RunTimeStop& stop) {
    outcome.status = stop.code();
    if (stop.isRuntimeError()) {
      // As DOS did: the line stands on the screen at the cursor.
      machine.console.write(stop.line());
      machine.console.endLine();
      outcome.message = stop.line();
    } else {
      outcome.message = info.name + ": " + stop.line();
    }
  } catch (const std::bad_alloc&) {
    outcome.status = kOutOfMemoryStatus;
    outcome.message = info.name + ": out of memory";
  }
  try {
    machine.end(outcome.status);
  } catch (const std::bad_alloc&) {
    outcome.status = kOutOfMemoryStatus;
    outcome.message = info.name + ": out of memory";
  }
  if (terminal) terminal->finish();
  if (session) session->restore();
  return outcome;
}

}  // namespace

int launch(int argc, char** argv, const ProgramInfo& info,
           const std::function<int(dos::Machine&)>& program) {
  const frontends::ParsedOptions parsed = frontends::parseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", info.name.c_str(),
                 parsed.error.c_str(), info.name.c_str());
    return 2;
  }
  const frontends::Options& options = parsed.options;
  if (options.help) {
    std::fputs(frontends::helpText(info.name, info.description, info.keyboardFromStdinWhenHeadless,
                                   info.demonstration)
                   .c_str(),
               stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s %s\n", info.name.c_str(), SUITE_VERSION);
    return 0;
  }
  Folders folders;
  if (options.demo) {
    const frontends::DemoFolder demo = frontends::findDemoFolder();
    if (!demo.error.empty()) {
      std::fprintf(stderr, "%s: --demo: %s\n", info.name.c_str(), demo.error.c_str());
      return 2;
    }
    folders = {demo.path, frontends::userPictureFolder()};
  }
  const Display display = options.display.value_or(frontends::defaultDisplay());
  if (display == Display::Window && !frontends::windowFrontendBuilt()) {
    std::fprintf(stderr,
                 "%s: this build has no window display; use --display=terminal or "
                 "--display=headless\n",
                 info.name.c_str());
    return 2;
  }
  std::fflush(stdout);
  Outcome outcome = runProgram(options, folders, display, info, program);
  if (outcome.windowUnavailable && !options.display) {
    // The window was only the default: go on in the terminal or headless instead.
    outcome = runProgram(options, folders,
                         frontends::chooseDisplay(false, false, ::isatty(STDOUT_FILENO) == 1), info,
                         program);
  }
  if (!outcome.message.empty()) std::fprintf(stderr, "%s\n", outcome.message.c_str());
  return outcome.status;
}
