// The manual pages keep up with the programs: every option that --help lists is in the
// page's synopsis and has its entry under OPTIONS.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "frontends/launch_helpers.h"
#include "support/files.h"
#include "support/shell.h"

namespace {

namespace fs = std::filesystem;

// "--display", "--fast", ... as --help starts its lines with them.
std::set<std::string> helpOptions(const std::string& program) {
  const std::string help = testing_support::shell(testing_support::quoted(program) + " --help");
  std::set<std::string> options;
  for (std::size_t at = 0; (at = help.find("\n  --", at)) != std::string::npos;) {
    at += 3;
    std::size_t end = at + 2;
    while (end < help.size() &&
           (std::islower(static_cast<unsigned char>(help[end])) || help[end] == '-'))
      ++end;
    options.insert(help.substr(at, end - at));
  }
  return options;
}

// The text of a section, roff's escaped minus signs as plain ones.
std::string section(const std::string& page, const std::string& name) {
  const std::size_t start = page.find("\n.SH " + name + "\n");
  if (start == std::string::npos) return {};
  const std::string text = page.substr(start, page.find("\n.SH ", start + 1) - start);
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-') continue;
    plain += text[i];
  }
  return plain;
}

// An entry of OPTIONS: a tagged paragraph whose tag starts with the option.
bool hasEntry(const std::string& options, const std::string& option) {
  for (const char* macro : {"\n.B ", "\n.BR ", "\n.BI "}) {
    const std::string tag = macro + option;
    for (std::size_t at = 0; (at = options.find(tag, at)) != std::string::npos; ++at) {
      const char next = at + tag.size() < options.size() ? options[at + tag.size()] : '\n';
      if (next == '=' || next == ' ' || next == '\n') return true;
    }
  }
  return false;
}

TEST(ManPages, EveryOptionOfTheHelpIsInTheSynopsisAndUnderOptions) {
  const struct {
    const char* program;
    const char* page;
  } cases[] = {{KESTREL_PROGRAM, "kestrel.1"}, {PLOVER_A_PROGRAM, "plover_a.1"}};
  for (const auto& c : cases) {
    const std::set<std::string> options = helpOptions(c.program);
    ASSERT_GT(options.size(), 5u) << c.program << " --help";
    const std::string page = testing_support::readFile(fs::path(SUITE_MAN_DIR) / c.page);
    const std::string synopsis = section(page, "SYNOPSIS");
    const std::string described = section(page, "OPTIONS");
    ASSERT_FALSE(synopsis.empty() || described.empty()) << c.page;
    for (const std::string& option : options) {
      EXPECT_NE(synopsis.find(option), std::string::npos) << c.page << " synopsis: " << option;
      EXPECT_TRUE(hasEntry(described, option)) << c.page << " has no entry for " << option;
    }
  }
}

// The solver's --help names several options a line: each has a tag under OPTIONS (the line
// after .TP) that names it.
TEST(ManPages, TheSolversPageTagsEveryOptionOfItsHelp) {
  const std::string help =
      testing_support::shell(testing_support::quoted(FLOW_SOLVER_PROGRAM) + " --help");
  const std::string page = testing_support::readFile(fs::path(SUITE_MAN_DIR) / "flow_solver.1");
  const std::string described = section(page, "OPTIONS");
  ASSERT_FALSE(described.empty());
  std::string tags;
  for (std::size_t at = 0; (at = described.find("\n.TP\n", at)) != std::string::npos;) {
    at += 5;
    tags += described.substr(at, described.find('\n', at) - at) + "\n";
  }
  const auto wordEnd = [](const std::string& text, std::size_t at) {
    while (at < text.size() &&
           (std::islower(static_cast<unsigned char>(text[at])) || text[at] == '-'))
      ++at;
    return at;
  };
  std::set<std::string> options;
  for (std::size_t at = 0; (at = help.find("--", at)) != std::string::npos;) {
    const std::size_t end = wordEnd(help, at + 2);
    options.insert(help.substr(at, end - at));
    at = end;
  }
  ASSERT_GT(options.size(), 30u) << help;
  for (const std::string& option : options) {
    bool tagged = false;
    for (std::size_t at = 0; !tagged && (at = tags.find(option, at)) != std::string::npos; ++at)
      tagged = wordEnd(tags, at + 2) == at + option.size();
    EXPECT_TRUE(tagged) << "flow_solver.1 has no entry for " << option;
  }
}

}  // namespace
