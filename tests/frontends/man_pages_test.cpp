// The manual pages keep up with the programs: every option that --help lists is in the
// page's synopsis and has its entry under OPTIONS.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "frontends/launch_helpers.h"
#include "support/shell.h"

namespace {

namespace fs = std::filesystem;

// "--display", "--fast", ... as --help starts its lines with them.
std::set<std::string> helpOptions(const std::string& program) {
  const std::string help = testing_support::shell(testing_support::quoted(program) + " --help");
  std::set<std::string> options;
  const std::regex option(R"(\n  (--[a-z-]+))");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
       it != std::sregex_iterator(); ++it)
    options.insert((*it)[1]);
  return options;
}

// The text of a section, roff's escaped minus signs as plain ones.
std::string section(const std::string& page, const std::string& name) {
  const std::size_t start = page.find("\n.SH " + name + "\n");
  if (start == std::string::npos) return {};
  const std::string text = page.substr(start, page.find("\n.SH ", start + 1) - start);
  return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

TEST(ManPages, EveryOptionOfTheHelpIsInTheSynopsisAndUnderOptions) {
  const struct {
    const char* program;
    const char* page;
  } cases[] = {{KESTREL_PROGRAM, "kestrel.1.in"}, {PLOVER_A_PROGRAM, "plover.1.in"}};
  for (const auto& c : cases) {
    const std::set<std::string> options = helpOptions(c.program);
    ASSERT_GT(options.size(), 5u) << c.program << " --help";
    const std::string page = frontends_test::readFile(fs::path(SUITE_SOURCE_DIR) / "man" / c.page);
    const std::string synopsis = section(page, "SYNOPSIS");
    const std::string described = section(page, "OPTIONS");
    ASSERT_FALSE(synopsis.empty() || described.empty()) << c.page;
    for (const std::string& option : options) {
      EXPECT_NE(synopsis.find(option), std::string::npos) << c.page << " synopsis: " << option;
      EXPECT_TRUE(std::regex_search(described, std::regex("\n\\.B[IR]? " + option + R"([= \n])")))
          << c.page << " has no entry for " << option;
    }
  }
}

}  // namespace
