// The key lists: each program's --help shows its own keys and the displays' keys, and the
// README's key table says the same.
#include "frontends/key_help.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/built_frontends.h"
#include "frontends/launch_helpers.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using frontends::KeyHelp;

// Runs the command through the shell and collects its standard output. If the pipe cannot be
// opened the result is empty, and the caller's lookups then fail.
std::string output(const std::string& command) {
  std::string out;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  // fread gives fewer bytes than asked at the end of the output and then 0, which ends the loop.
  // The buffer has no closing 0, so n sets how much is appended.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// "  keys   meaning" on one line of the help.
bool listed(const std::string& help, const KeyHelp& key) {
  std::size_t at = 0;
  // The line break and two spaces before the keys, and the two after, make this match a whole
  // entry: "F8" is not found in a line that lists "F8, F9".
  while ((at = help.find("\n  " + std::string(key.keys) + "  ", at)) != std::string::npos) {
    const std::size_t end = help.find('\n', at + 1);
    // On a last line without a line break, end is npos and substr cuts the length down to what is
    // left. The next find then starts at npos, finds nothing and ends the loop.
    const std::string line = help.substr(at + 1, end - at - 1);
    if (line.ends_with("  " + std::string(key.meaning)) ||
        line.ends_with(" " + std::string(key.meaning)))
      return true;
    // Goes on from the line break itself, not past it, because the pattern for an entry on the
    // very next line begins with it.
    at = end;
  }
  return false;
}

// The keys of each display the programs have (the tests' build adds the probe).
std::vector<std::span<const KeyHelp>> displayKeys() {
  std::vector<std::span<const KeyHelp>> lists;
  for (const frontends::FrontendFactory& factory : frontends::builtFrontends())
    if (factory.name != "probe") lists.push_back(factory.keys);
  return lists;
}

// Each program must list the keys of every display as well as its own, so both cases start from
// displayKeys() and add one list.
TEST(KeyHelp, EveryProgramsHelpListsItsKeysAndTheDisplays) {
  const struct {
    const char* program;
    std::span<const KeyHelp> own;
  } cases[] = {{KESTREL_PROGRAM, frontends::kestrelKeys()},
               {PLOVER_A_PROGRAM, frontends::viewerKeys()}};
  for (const auto& c : cases) {
    const std::string help = output(std::string(c.program) + " --help");
    std::vector<std::span<const KeyHelp>> lists = displayKeys();
    lists.push_back(c.own);
    for (const auto& list : lists)
      for (const KeyHelp& key : list)
        EXPECT_TRUE(listed(help, key)) << c.program << ": " << key.keys;
  }
}

// tolower is undefined for negative values other than EOF, and a byte above 127 is negative where
// char is signed, hence the cast to unsigned char first.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(KeyHelp, TheManualPagesNameEveryKey) {
  const struct {
    const char* page;
    std::span<const KeyHelp> own;
  } cases[] = {{"kestrel.1", frontends::kestrelKeys()}, {"plover_a.1", frontends::viewerKeys()}};
  for (const auto& c : cases) {
    const std::string page = lower(testing_support::readFile(fs::path(SUITE_MAN_DIR) / c.page));
    // The page has been lowered as a whole, so the roff heading .SH KEYS is looked for in small
    // letters, as are the key names below.
    const std::size_t start = page.find(".sh keys");
    ASSERT_NE(start, std::string::npos) << c.page << " has no KEYS section";
    // Cuts from the heading to the next one. If KEYS is the last section the inner find gives
    // npos, and substr takes everything to the end of the page.
    const std::string keys = page.substr(start, page.find(".sh ", start + 1) - start);
    std::vector<std::span<const KeyHelp>> lists = displayKeys();
    lists.push_back(c.own);
    for (const auto& list : lists)
      for (const KeyHelp& key : list) {
        std::string_view names = key.keys;
        while (!names.empty()) {
          // An entry can hold several names: "Up, Down" is checked as "up", then as "down".
          // Without a comma substr(0, npos) takes all that is left, and the empty view set below
          // ends the loop.
          const std::size_t comma = names.find(", ");
          const std::string name = lower(std::string(names.substr(0, comma)));
          EXPECT_NE(keys.find(name), std::string::npos) << c.page << " lacks " << name;
          names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 2);
        }
      }
  }
}

TEST(KeyHelp, TheReadmesKeyTableHasEveryKey) {
  const std::string readme = testing_support::readFile(testing_support::sourcePath() / "README.md");
  ASSERT_FALSE(readme.empty());
  std::vector<std::span<const KeyHelp>> lists = displayKeys();
  lists.push_back(frontends::viewerKeys());
  lists.push_back(frontends::kestrelKeys());
  for (const auto& list : lists)
    for (const KeyHelp& key : list) {
      // The row is compared whole, spaces included, so a change to a key's wording in the code
      // needs the same change in the README.
      const std::string row =
          "| " + std::string(key.keys) + " | " + std::string(key.meaning) + " |";
      EXPECT_NE(readme.find(row), std::string::npos) << "README lacks the row " << row;
    }
}

}  // namespace
