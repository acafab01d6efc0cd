/*
 * Reads test files whole, splits texts into lines and resolves paths under SUITE_SOURCE_DIR.
 */
#include "support/files.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace testing_support {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // Splits at LF only: "a\r\nb\n" gives "a\r" and "b", and an empty text gives no lines.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::filesystem::path sourcePath(const std::filesystem::path& relative) {
  return std::filesystem::path(SUITE_SOURCE_DIR) / relative;
}

}  // namespace testing_support
