// The programs of this build, for tests that run them as a user would.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// The path of the built program (kestrel, plover_a, ...), or empty when it is not there.
inline std::string builtProgram(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(SUITE_PROGRAM_DIR) / name;
  return std::filesystem::exists(path) ? path.string() : std::string();
}

}  // namespace testing_support
