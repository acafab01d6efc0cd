// The key lists: each program's --help shows its own keys and the displays' keys, and the
// README's key table says the same.
#include "frontends/key_help.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frontends/launch_helpers.h"

namespace {

namespace fs = std::filesystem;
using frontends::KeyHelp;

std::string output(const std::string& command) {
  std::string out;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// "  keys   meaning" on one line of the help.
bool listed(const std::string& help, const KeyHelp& key) {
  std::size_t at = 0;
  while ((at = help.find("\n  " + std::string(key.keys) + "  ", at)) != std::string::npos) {
    const std::size_t end = help.find('\n', at + 1);
    const std::string line = help.substr(at + 1, end - at - 1);
    if (line.ends_with("  " + std::string(key.meaning)) ||
        line.ends_with(" " + std::string(key.meaning)))
      return true;
    at = end;
  }
  return false;
}

TEST(KeyHelp, EveryProgramsHelpListsItsKeysAndTheDisplays) {
  const char* dir = std::getenv("SUITE_BUILD_DIR");
  if (dir == nullptr) GTEST_SKIP() << "SUITE_BUILD_DIR is not set: the programs are not found";
  const struct {
    const char* program;
    std::span<const KeyHelp> own;
  } cases[] = {{"kestrel", frontends::kestrelKeys()},
               {"plover_a", frontends::viewerKeys()},
               {"plover_c", frontends::viewerKeys()}};
  for (const auto& c : cases) {
    const fs::path program = fs::path(dir) / "src" / c.program;
    if (!fs::exists(program)) continue;
    const std::string help = output(program.string() + " --help");
    for (const auto& list : {c.own, frontends::terminalKeys()})
      for (const KeyHelp& key : list)
        EXPECT_TRUE(listed(help, key)) << c.program << ": " << key.keys;
#ifdef SUITE_HAVE_SDL2
    for (const KeyHelp& key : frontends::windowKeys())
      EXPECT_TRUE(listed(help, key)) << c.program << ": " << key.keys;
#endif
  }
}

TEST(KeyHelp, TheReadmesKeyTableHasEveryKey) {
  const std::string readme = frontends_test::readFile(fs::path(SUITE_SOURCE_DIR) / "README.md");
  ASSERT_FALSE(readme.empty());
  for (const auto& list : {frontends::viewerKeys(), frontends::kestrelKeys(),
                           frontends::windowKeys(), frontends::terminalKeys()})
    for (const KeyHelp& key : list) {
      const std::string row =
          "| " + std::string(key.keys) + " | " + std::string(key.meaning) + " |";
      EXPECT_NE(readme.find(row), std::string::npos) << "README lacks the row " << row;
    }
}

}  // namespace
