// write_man_page TEMPLATE PAGE: the manual page from its template, with the lines the frontends
// of this build give (their factories' names and options) in place of these markers:
//   %DISPLAY_SYNOPSIS%   the --display line of SYNOPSIS
//   %FRONTEND_SYNOPSIS%  a line of SYNOPSIS for each frontend option
//   %DISPLAY_TAG%        the tag of --display's entry under OPTIONS
//   %FRONTEND_OPTIONS%   an entry under OPTIONS for each frontend option
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "frontends/built_frontends.h"

namespace {

using frontends::FrontendFactory;
using frontends::FrontendOption;

// Plain text for roff: backslashes and option dashes escaped, no line starting a request.
std::string roff(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      out += "\\e";
    } else if (text[i] == '-' &&
               ((i + 1 < text.size() && text[i + 1] == '-') || (i > 0 && text[i - 1] == '-'))) {
      out += "\\-";
    } else {
      out += text[i];
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// "--scaling" and "auto|whole|fill" as bold words between roman bars: \-\-scaling=auto | whole
std::string boldChoices(std::string_view name, std::string_view values) {
  std::string text = roff(name);
  if (values.empty()) return text;
  text += "=";
  for (const char c : values) text += c == '|' ? std::string(" | ") : std::string(1, c);
  return text;
}

std::string displayNames() {
  std::string names;
  for (const FrontendFactory& factory : frontends::builtFrontends()) {
    if (!names.empty()) names += '|';
    names += factory.name;
  }
  return names;
}

std::string linesFor(const std::string& marker) {
  std::string out;
  if (marker == "%DISPLAY_SYNOPSIS%")
    return ".RB [ " + boldChoices("--display", displayNames()) + " ]\n";
  if (marker == "%DISPLAY_TAG%") return ".BR " + boldChoices("--display", displayNames()) + "\n";
  for (const FrontendFactory& factory : frontends::builtFrontends())
    for (const FrontendOption& option : factory.options) {
      const std::string tag = boldChoices(option.name, option.values);
      if (marker == "%FRONTEND_SYNOPSIS%") {
        out += ".RB [ " + tag + " ]\n";
      } else {
        out += ".TP\n" + std::string(option.values.empty() ? ".B " : ".BR ") + tag + "\n" +
               roff(option.manual) + "\n";
      }
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_man_page TEMPLATE PAGE\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "write_man_page: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream page;
  for (std::string line; std::getline(in, line);) {
    if (line == "%DISPLAY_SYNOPSIS%" || line == "%FRONTEND_SYNOPSIS%" || line == "%DISPLAY_TAG%" ||
        line == "%FRONTEND_OPTIONS%") {
      page << linesFor(line);
    } else {
      page << line << '\n';
    }
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << page.str();
  if (!out.flush()) {
    std::fprintf(stderr, "write_man_page: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
