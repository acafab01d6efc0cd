/*
 * Turns the command line into an Options record and writes the --help text, both from the same
 * list of frontend factories, so a frontend's own options are accepted and described without being
 * named here. parseOptions splits each argument, tries the plain switches, then the frontends'
 * options, then --display and --snapshots, and takes an argument without a leading dash as the
 * folder; the first fault ends the parsing with its message in error. helpText joins blocks broken
 * by hand with lines laid out by optionLines and wrapped. No state is kept between calls.
 */
#include "frontends/options.h"

#include <algorithm>
#include <string_view>

namespace frontends {

namespace {

// Where the help of an option starts, and how wide the help is.
constexpr std::size_t kHelpColumn = 21;
constexpr std::size_t kHelpWidth = 88;

// "--name=value" split at the first "="; hasValue false for a plain "--name".
struct Argument {
  std::string_view name;
  std::string_view value;
  bool hasValue = false;
};

// The parts are views into arg, whose characters must outlive the Argument. Only the first "="
// splits: "--snapshots=a=b" has the value "a=b", and "--fast=" has a value, an empty one.
Argument split(std::string_view arg) {
  const auto eq = arg.find('=');
  if (eq == std::string_view::npos) return {arg, {}, false};
  return {arg.substr(0, eq), arg.substr(eq + 1), true};
}

// "a|b|c" as its parts.
std::vector<std::string_view> choices(std::string_view values) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t bar = values.find('|');
    // Without a further bar, substr(0, npos) takes all that is left, so the result has at least
    // one part, an empty one for empty values.
    parts.push_back(values.substr(0, bar));
    if (bar == std::string_view::npos) return parts;
    values.remove_prefix(bar + 1);
  }
}

// "--scaling takes auto, whole or fill (--scaling=whole)", with what was given when it was.
std::string choiceError(std::string_view name, const std::vector<std::string_view>& parts,
                        const Argument& a) {
  std::string text = std::string(name) + " takes ";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " or " : ", ";
    text += parts[i];
  }
  // The example shows the second choice when there is one, else the first, so parts must not be
  // empty.
  text += " (" + std::string(name) + "=" + std::string(parts[parts.size() > 1 ? 1 : 0]) + ")";
  if (a.hasValue) text += ", not '" + std::string(a.value) + "'";
  return text;
}

// The first frontend that lists the name wins. The pointer leads into that factory's own list and
// is good only as long as the list is.
const FrontendOption* findOption(std::span<const FrontendFactory> frontends,
                                 std::string_view name) {
  for (const FrontendFactory& factory : frontends)
    for (const FrontendOption& option : factory.options)
      if (option.name == name) return &option;
  return nullptr;
}

// "  --name=values" and its help beside it, or below it when the name is long.
std::string optionLines(std::string_view name, std::string_view help) {
  std::string text = "  " + std::string(name);
  // A name of up to 17 characters fits beside its help with at least two spaces between: 2 + 17 =
  // 19, padded to 21. With 18 the help goes below.
  if (text.size() + 1 < kHelpColumn) {
    text.append(kHelpColumn - text.size(), ' ');
    // The name and its padding already fill the first line's indent, so that is cut off. The help
    // needs at least one word: wrapped gives an empty string for none, and substr beyond its end
    // throws.
    text += wrapped(help, kHelpColumn, kHelpWidth).substr(kHelpColumn);
  } else {
    text += "\n" + wrapped(help, kHelpColumn, kHelpWidth);
  }
  return text;
}

std::string displayNames(std::span<const FrontendFactory> frontends) {
  std::string names;
  for (const FrontendFactory& factory : frontends) {
    if (!names.empty()) names += '|';
    names += factory.name;
  }
  return names;
}

}  // namespace

// Fills each line with as many words as fit, breaking at spaces only; runs of spaces count as one.
// A word too long for the width stands whole on a line of its own. Each line ends with a newline,
// and a text without words gives an empty string.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width) {
  std::string lines;
  std::string line(indent, ' ');
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (word.empty()) continue;
    // The 1 is the space before the word. At width 88, a line of 80 characters still takes a word
    // of 7 (88) but not one of 8 (89).
    if (line.size() > indent && line.size() + 1 + word.size() > width) {
      lines += line + "\n";
      line.assign(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    line += word;
  }
  if (line.size() > indent) lines += line + "\n";
  return lines;
}

ParsedOptions parseOptions(const std::vector<std::string>& args,
                           std::span<const FrontendFactory> frontends) {
  ParsedOptions result;
  Options& o = result.options;
  for (const std::string& text : args) {
    const Argument a = split(text);
    // The switches without a value only set this pointer, so that one check below refuses a value
    // for them and for the frontends' valueless options alike.
    bool* flag = nullptr;
    if (a.name == "--fast") {
      flag = &o.fast;
    } else if (a.name == "--no-graphics") {
      flag = &o.noGraphics;
    } else if (a.name == "--demo") {
      flag = &o.demo;
    } else if (a.name == "--keyboard") {
      flag = &o.keyboard;
    } else if (a.name == "--help") {
      flag = &o.help;
    } else if (a.name == "--version") {
      flag = &o.version;
    }
    // A program switch hides a frontend option of the same name, while a frontend option would
    // hide --display or --snapshots, which are tested later.
    const FrontendOption* own = flag ? nullptr : findOption(frontends, a.name);
    if (flag || (own && own->values.empty())) {
      if (a.hasValue) {
        result.error = "option '" + std::string(a.name) + "' takes no value";
        return result;
      }
      if (flag) {
        *flag = true;
      } else {
        o.frontendOptions.push_back({std::string(a.name), {}});
      }
    } else if (own) {
      const std::vector<std::string_view> parts = choices(own->values);
      if (!a.hasValue || std::find(parts.begin(), parts.end(), a.value) == parts.end()) {
        result.error = choiceError(a.name, parts, a);
        return result;
      }
      // Copied, as the views end with args. A repeated option is added again, so the list can hold
      // several entries of one name, the latest last.
      o.frontendOptions.push_back({std::string(a.name), std::string(a.value)});
    } else if (a.name == "--display") {
      std::vector<std::string_view> names;
      for (const FrontendFactory& factory : frontends) names.push_back(factory.name);
      if (!a.hasValue || !findFrontend(frontends, a.value)) {
        // The test for no names must come first, since choiceError reads a part of the list for
        // its example.
        result.error = names.empty() ? "this build has no display" : choiceError(a.name, names, a);
        return result;
      }
      o.display = std::string(a.value);
    } else if (a.name == "--snapshots") {
      // An empty folder is refused because an empty snapshotDir means no snapshots: "--snapshots="
      // would otherwise be ignored without a word.
      if (!a.hasValue || a.value.empty()) {
        result.error = "--snapshots needs a folder: --snapshots=DIR";
        return result;
      }
      o.snapshotDir = std::string(a.value);
    } else if (text.starts_with("-")) {
      result.error = "unknown option '" + text + "'";
      return result;
    } else if (o.folder) {
      result.error = "one FOLDER at most: '" + *o.folder + "', then '" + text + "'";
      return result;
    } else {
      // The whole argument, not a.name: a folder called "run=2" keeps its "=".
      o.folder = text;
    }
  }
  return result;
}

ParsedOptions parseOptions(int argc, char** argv, std::span<const FrontendFactory> frontends) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseOptions(args, frontends);
}

std::string helpText(const ProgramInfo& program, std::span<const FrontendFactory> frontends) {
  const std::string& name = program.name;
  std::string text =
      "Usage: " + name + " [OPTION]... [FOLDER]\n" + name + ": " + program.description +
      ".\nIt runs as if started in FOLDER (the current folder by default): its files are read\n"
      "and written there.\n\nOptions:\n";
  std::string choice = "how the screen is shown; default:";
  for (std::size_t i = 0; i < frontends.size(); ++i) {
    const FrontendFactory& factory = frontends[i];
    choice += i == 0 ? " " : ", else ";
    choice += factory.name;
    // The last frontend's condition is left out, as no other follows it: a with the condition x,
    // then b, reads "default: a when x, else b".
    if (!factory.availableWhen.empty() && i + 1 < frontends.size())
      choice += " when " + std::string(factory.availableWhen);
  }
  text += optionLines("--display=" + displayNames(frontends), choice);
  // These lines are broken by hand and do not pass through wrapped: their help must start at
  // kHelpColumn to line up with what optionLines writes.
  text +=
      "  --fast             pauses and tones take no real time\n"
      "  --snapshots=DIR    write the screen at every wait into DIR (NNNNN.txt, .attr, .png\n"
      "                     while graphics is shown, events.jsonl); DIR is new, empty or\n"
      "                     an earlier snapshot folder, whose snapshots are replaced\n"
      "  --no-graphics      every graphics start fails, as on a PC without VGA\n"
      "  --demo             run in the demonstration folder installed with the program\n";
  // parseOptions accepts --keyboard for any program; launch refuses it under this same condition,
  // so the two must change together.
  if (program.demonstration)
    text +=
        "  --keyboard         no key script: the keyboard from the first key (protokol.dem\n"
        "                     is not read); for your own result files\n";
  text +=
      "  --help             show this help and exit\n"
      "  --version          show the version and exit\n";
  for (const FrontendFactory& factory : frontends) {
    if (factory.options.empty()) continue;
    text += "\nOptions of the " + std::string(factory.name) + ":\n";
    for (const FrontendOption& option : factory.options) {
      std::string shown(option.name);
      if (!option.values.empty()) shown += "=" + std::string(option.values);
      text += optionLines(shown, option.help);
    }
  }
  if (!program.keys.empty()) text += "\n" + keyListText(program.keysTitle, program.keys);
  for (const FrontendFactory& factory : frontends)
    if (!factory.keys.empty())
      text += "\n" + keyListText("Keys of the " + std::string(factory.name) + ":", factory.keys);
  std::string notes;
  for (const FrontendFactory& factory : frontends)
    if (!factory.notes.empty()) notes += wrapped(factory.notes, 0, kHelpWidth);
  text += "\n" + notes +
          "Large result files are read on every core; SUITE_THREADS=N sets how many threads.\n";
  const bool afterScript = program.demonstration;
  if (afterScript) {
    text +=
        "\nOnce the key script is used up, the keyboard takes over: a key is a key press, and\n"
        "a number or a text is a line typed and ended with Enter (Backspace edits; several\n"
        "numbers may stand on one line). F9 in the window or the terminal ends the script at\n"
        "once, in the middle of its pause.\n";
  }
  if (program.keyboardFromStdinWhenHeadless) {
    // After a key script this sentence continues the paragraph above; without one it opens its
    // own, hence the newline.
    text += afterScript ? "Headless, those keys are read from standard input"
                        : "\nHeadless, the keys are read from standard input";
    text +=
        ", one byte per key (an extended\n"
        "key is the byte 0 followed by its code: 72 up, 80 down, 75 left, 77 right, 59 F1).\n";
    if (afterScript)
      text +=
          "A number or a text is a line of bytes ended by CR (13); at the end of standard input\n"
          "the program stops with status 1.\n";
  }
  return text;
}

}  // namespace frontends
