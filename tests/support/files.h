// Files and texts as the tests read them, and where the source tree is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// The text's lines, each without its LF.
std::vector<std::string> lines(const std::string& text);

// A path in the source tree: sourcePath("demo") is the demonstration folder.
std::filesystem::path sourcePath(const std::filesystem::path& relative = {});

}  // namespace testing_support
