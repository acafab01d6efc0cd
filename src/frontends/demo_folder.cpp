/*
 * Finds folders at run time: the demonstration folder relative to the running executable, and a
 * place for saved pictures. Failures to find the demonstration folder come back as error text, not
 * as exceptions.
 */
#include "frontends/demo_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

// Where the demonstration folder lies, seen from the programs' folder (the build sets it).
#ifndef SUITE_DEMO_FROM_BIN
#define SUITE_DEMO_FROM_BIN "../share/kestrel/demo"
#endif

namespace frontends {

namespace fs = std::filesystem;

DemoFolder findDemoFolder(const std::string& executable, const std::string& relative) {
  std::error_code ec;
  const fs::path place = fs::weakly_canonical(fs::path(executable).parent_path() / relative, ec);
  // On an error the resolved path is empty, so the message falls back to the unresolved one.
  const fs::path shown = ec ? fs::path(executable).parent_path() / relative : place;
  if (ec || !fs::is_directory(place, ec))
    return {{}, "no demonstration folder at " + shown.string()};
  return {place.string(), {}};
}

DemoFolder findDemoFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {{}, "cannot find the program's own folder: " + ec.message()};
  return findDemoFolder(self.string(), SUITE_DEMO_FROM_BIN);
}

std::string userPictureFolder() {
  std::error_code ec;
  const fs::path working = fs::current_path(ec);
  if (!ec && ::access(working.c_str(), W_OK) == 0) return working.string();
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  // With no usable home folder, the working folder is returned even though it is not writable.
  return ec ? std::string(".") : working.string();
}

}  // namespace frontends
