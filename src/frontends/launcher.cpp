#include "frontends/launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <span>

#include "frontends/built_frontends.h"
#include "frontends/demo_folder.h"
#include "frontends/frontend.h"
#include "frontends/options.h"
#include "frontends/snapshot_recorder.h"
#include "frontends/standard_descriptors.h"
#include "platform/machine.h"
#include "platform/printable_name.h"
#include "platform/run_time_stop.h"

namespace {

using frontends::FrontendFactory;

// The code DOS programs stopped with when the heap ran out.
constexpr int kOutOfMemoryStatus = 203;

struct Outcome {
  int status = 0;
  std::string message;      // for standard error, once the terminal is back in order
  bool notStarted = false;  // no program ran: the frontend could not start
};

// The folder the program runs in, and where the window saves its pictures (empty: there too).
struct Folders {
  std::string program = ".";
  std::string pictures;
};

// One line for a person: the file, where it was looked for, what is wrong with it, and what
// to do.
std::string unusableFileAdvice(const ProgramInfo& info, const dos::RunTimeStop::UnusableFile& f,
                               bool demo) {
  using Problem = dos::RunTimeStop::UnusableFile::Problem;
  const std::string& program = info.name;
  const std::string name = printableName(f.name), folder = printableName(f.folder);
  std::string line = program + ": " + name;
  switch (f.problem) {
    case Problem::Missing:
      line += " is missing in " + folder;
      break;
    case Problem::Folder:
      line += " in " + folder + " is a folder, not a file";
      break;
    case Problem::NotRegular:
      line += " in " + folder + " is no regular file (a pipe, a device or a socket)";
      break;
    case Problem::NotReadable:
      line += " in " + folder + " cannot be read (no permission)";
      break;
  }
  line += "; ";
  if (demo) return line + "the installed demonstration folder is incomplete: install it again";
  line += "run " + program + " from the demonstration folder, or run " + program + " --demo";
  // A program that plays a script can also start from the keyboard, on anyone's files.
  if (info.demonstration)
    line += "; for your own result files: " + program + " --keyboard [FOLDER]";
  return line;
}

// Why the program cannot run in this folder, or empty when it can.
std::string folderProblem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? "there is no such folder" : std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "it is a file, not a folder";
  if (::access(path.c_str(), R_OK | X_OK) != 0)
    return "it cannot be read (" + std::string(std::strerror(errno)) + ")";
  return {};
}

// SUITE_THREADS=N: the threads that read large files (default: one per CPU it may run on).
unsigned threadsFromEnvironment() {
  const char* value = std::getenv("SUITE_THREADS");
  if (!value) return 0;
  char* end = nullptr;
  const unsigned long n = std::strtoul(value, &end, 10);
  return end != value && *end == '\0' && n >= 1 && n <= 1024 ? static_cast<unsigned>(n) : 0;
}

Outcome runProgram(const frontends::Options& options, const Folders& folders,
                   const FrontendFactory& factory, const ProgramInfo& info,
                   const std::function<int(dos::Machine&, const ProgramRequest&)>& program) {
  // With --keyboard no script plays: no demonstration to say, no keys to drop.
  frontends::FrontendStart start =
      factory.start({.programName = info.name,
                     .demonstration = info.demonstration && !options.keyboard,
                     .keysFromStdinWhenHeadless = info.keyboardFromStdinWhenHeadless,
                     .pictureFolder = folders.pictures,
                     .options = options.frontendOptions});
  if (!start) return {2, info.name + ": " + start.error, true};
  frontends::Frontend& frontend = *start.started;

  dos::MachineOptions machineOptions;
  machineOptions.virtualClock = options.fast;
  machineOptions.graphicsHardware = !options.noGraphics;
  machineOptions.currentDirectory = folders.program;
  machineOptions.threads = threadsFromEnvironment();
#ifndef __EMSCRIPTEN__
  machineOptions.processEndsWithProgram = true;  // in the page the module outlives the program
#endif
  dos::Machine machine(machineOptions, frontend.host());
  std::optional<frontends::SnapshotRecorder> recorder;
  if (!options.snapshotDir.empty()) {
    // Over a file size limit a write fails (and is reported) instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    recorder.emplace(machine, options.snapshotDir);
    if (!recorder->ok())
      return {frontends::SnapshotRecorder::kFailureStatus, info.name + ": " + recorder->error()};
    machine.addObserver(&*recorder);
  }
  frontend.attach(machine);

  Outcome outcome;
  std::string why;  // of a stop, in a few words
  try {
    outcome.status = program(machine, {.keyboard = options.keyboard});
  } catch (const dos::RunTimeStop& stop) {
    outcome.status = stop.code();
    if (stop.isRuntimeError()) {
      // As DOS did: the line stands on the screen at the cursor.
      machine.console.write(stop.line());
      machine.console.endLine();
      outcome.message = stop.line();
      why = stop.line();
      if (const auto& file = stop.unusableFile()) {
        outcome.message += "\n" + unusableFileAdvice(info, *file, options.demo);
        why +=
            ": " + printableName(file->name) +
            (file->problem == dos::RunTimeStop::UnusableFile::Problem::Missing ? " is missing"
                                                                               : " cannot be read");
      }
    } else {
      outcome.message = info.name + ": " + stop.line();
      why = stop.line();
    }
  } catch (const std::bad_alloc&) {
    outcome.status = kOutOfMemoryStatus;
    outcome.message = info.name + ": out of memory";
    why = "out of memory";
  }
  try {
    machine.end(outcome.status);
  } catch (const std::bad_alloc&) {
    outcome.status = kOutOfMemoryStatus;
    outcome.message = info.name + ": out of memory";
    why = "out of memory";
  }
  if (recorder && recorder->writeFailed()) {
    // Also when it failed at the exit: the snapshots are not whole, which the status says.
    outcome.status = frontends::SnapshotRecorder::kFailureStatus;
    outcome.message = info.name + ": " + recorder->error();
    why = recorder->error();
  }
  if (outcome.status != 0) frontend.stopped(why);
  frontend.finish();
  return outcome;
}

}  // namespace

int launch(int argc, char** argv, const ProgramInfo& info,
           const std::function<int(dos::Machine&)>& program) {
  return launch(argc, argv, info, [&program](dos::Machine& machine, const ProgramRequest&) {
    return program(machine);
  });
}

int launch(int argc, char** argv, const ProgramInfo& info,
           const std::function<int(dos::Machine&, const ProgramRequest&)>& program) {
  frontends::occupyClosedStandardDescriptors();
  const std::span<const FrontendFactory> built = frontends::builtFrontends();
  const frontends::ParsedOptions parsed = frontends::parseOptions(argc, argv, built);
  std::string error = parsed.error;
  if (error.empty() && parsed.options.keyboard && !info.demonstration)
    error = "unknown option '--keyboard' (" + info.name + " reads the keyboard from the start)";
  if (error.empty() && parsed.options.demo && parsed.options.folder)
    error = "--demo runs in the demonstration folder: give it or a FOLDER, not both";
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", info.name.c_str(),
                 error.c_str(), info.name.c_str());
    return 2;
  }
  const frontends::Options& options = parsed.options;
  if (options.help) {
    std::fputs(frontends::helpText(info, built).c_str(), stdout);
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
  } else if (options.folder) {
    if (std::string problem = folderProblem(*options.folder); !problem.empty()) {
      // A result file named where its folder belongs: say how it is opened.
      if (info.demonstration && std::filesystem::is_regular_file(*options.folder))
        problem += "; to open a result file, run " + info.name +
                   " --keyboard in its folder (or name the folder) and choose it";
      std::fprintf(stderr, "%s: cannot run in '%s': %s\n", info.name.c_str(),
                   printableName(*options.folder).c_str(), problem.c_str());
      return 2;
    }
    // PrtSc saves there too: it is the person's own folder.
    std::filesystem::path path = std::filesystem::absolute(*options.folder).lexically_normal();
    if (!path.has_filename() && path != path.root_path()) path = path.parent_path();
    folders.program = path.string();
  }
  const FrontendFactory* factory = options.display
                                       ? frontends::findFrontend(built, *options.display)
                                       : frontends::defaultFrontend(built);
  if (!factory) {
    // --display names only the frontends built, so this is the default, with none available.
    std::fprintf(stderr, "%s: no display of this build can show anything here\n",
                 info.name.c_str());
    return 2;
  }
  std::fflush(stdout);
  Outcome outcome = runProgram(options, folders, *factory, info, program);
  while (outcome.notStarted && !options.display) {
    // That display was only the default: go on with the next one there is (the window's
    // next are the terminal, then headless).
    const auto after = static_cast<std::size_t>(factory - built.data()) + 1;
    factory = frontends::defaultFrontend(built.subspan(after));
    if (!factory) break;
    outcome = runProgram(options, folders, *factory, info, program);
  }
  if (!outcome.message.empty()) std::fprintf(stderr, "%s\n", outcome.message.c_str());
  return outcome.status;
}
