#include "frontends/options.h"

#include <string_view>

namespace frontends {

namespace {

// "--name=value" split at the first "="; hasValue false for a plain "--name".
struct Argument {
  std::string_view name;
  std::string_view value;
  bool hasValue = false;
};

Argument split(std::string_view arg) {
  const auto eq = arg.find('=');
  if (eq == std::string_view::npos) return {arg, {}, false};
  return {arg.substr(0, eq), arg.substr(eq + 1), true};
}

bool isDisplayName(std::string_view name) {
  return name == "window" || name == "terminal" || name == "headless";
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  Options& o = result.options;
  for (const std::string& text : args) {
    const Argument a = split(text);
    bool* flag = nullptr;
    if (a.name == "--fast") {
      flag = &o.fast;
    } else if (a.name == "--no-graphics") {
      flag = &o.noGraphics;
    } else if (a.name == "--mute") {
      flag = &o.mute;
    } else if (a.name == "--demo") {
      flag = &o.demo;
    } else if (a.name == "--verbose") {
      flag = &o.verbose;
    } else if (a.name == "--help") {
      flag = &o.help;
    } else if (a.name == "--version") {
      flag = &o.version;
    }
    if (flag) {
      if (a.hasValue) {
        result.error = "option '" + std::string(a.name) + "' takes no value";
        return result;
      }
      *flag = true;
    } else if (a.name == "--display") {
      if (!a.hasValue || !isDisplayName(a.value)) {
        result.error = "--display takes window, terminal or headless (--display=terminal)";
        if (a.hasValue) result.error += ", not '" + std::string(a.value) + "'";
        return result;
      }
      o.display = std::string(a.value);
    } else if (a.name == "--scaling") {
      if (a.hasValue && a.value == "auto") {
        o.scaling = Scaling::Auto;
      } else if (a.hasValue && a.value == "whole") {
        o.scaling = Scaling::Whole;
      } else if (a.hasValue && a.value == "fill") {
        o.scaling = Scaling::Fill;
      } else {
        result.error = "--scaling takes auto, whole or fill (--scaling=fill)";
        if (a.hasValue) result.error += ", not '" + std::string(a.value) + "'";
        return result;
      }
    } else if (a.name == "--snapshots") {
      if (!a.hasValue || a.value.empty()) {
        result.error = "--snapshots needs a folder: --snapshots=DIR";
        return result;
      }
      o.snapshotDir = std::string(a.value);
    } else if (text.starts_with("-")) {
      result.error = "unknown option '" + text + "'";
      return result;
    } else {
      result.error = "unexpected argument '" + text + "' (the program takes options only)";
      return result;
    }
  }
  return result;
}

ParsedOptions parseOptions(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseOptions(args);
}

std::string helpText(const std::string& programName, const std::string& description,
                     bool keysFromStdinWhenHeadless, bool windowBuilt, bool afterScript,
                     std::string_view keysTitle, std::span<const KeyHelp> keys) {
  std::string text = "Usage: " + programName + " [OPTION]...\n" + programName + ": " + description +
                     ".\n\nOptions:\n";
  text +=
      "  --display=window|terminal|headless\n"
      "                     how the screen is shown; default: window when a graphical\n"
      "                     display is available, else terminal when standard output is a\n"
      "                     terminal, else headless (nothing shown)\n";
  if (!windowBuilt) text += "                     (this build has no window display)\n";
  text +=
      "  --fast             pauses and tones take no real time\n"
      "  --snapshots=DIR    write the screen at every wait into DIR (NNNNN.txt, .attr, .png\n"
      "                     while graphics is shown, events.jsonl); DIR is new, empty or\n"
      "                     an earlier snapshot folder, whose snapshots are replaced\n"
      "  --no-graphics      every graphics start fails, as on a PC without VGA\n"
      "  --mute             no sound from the window display\n"
      "  --demo             run in the demonstration folder installed with the program\n"
      "  --scaling=auto|whole|fill\n"
      "                     the window's picture, keeping 4:3: by a whole multiple where\n"
      "                     that fills most of the window, else filling it (auto, the\n"
      "                     default); whole multiples only; or always filling the window\n"
      "                     (F10 switches)\n"
      "  --verbose          let the sound and video libraries report on standard error\n"
      "  --help             show this help and exit\n"
      "  --version          show the version and exit\n";
  if (!keys.empty()) text += "\n" + keyListText(keysTitle, keys);
  if (windowBuilt) text += "\n" + keyListText("Keys of the window:", windowKeys());
  text += "\n" + keyListText("Keys of the terminal:", terminalKeys());
  text +=
      "\nIn a terminal the graphics screen is a sixel image where the terminal says it shows\n"
      "them, else block characters (quadrants; sextants where the terminal is known to draw\n"
      "them); SUITE_TERMINAL_PICTURES=sixel, =sextants, =quadrants or =blocks (half blocks)\n"
      "decides.\n"
      "Large result files are read on every core; SUITE_THREADS=N sets how many threads.\n";
  if (afterScript) {
    text +=
        "\nOnce the key script is used up, the keyboard takes over: a key is a key press, and\n"
        "a number or a text is a line typed and ended with Enter (Backspace edits; several\n"
        "numbers may stand on one line).\n";
  }
  if (keysFromStdinWhenHeadless) {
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
