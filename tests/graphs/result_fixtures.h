// Small handmade result files, each showing one way the solver's files are read.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace graphs_fixtures {

// Lines joined with CR LF, as the solver writes them.
inline std::string dosLines(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) {
    s += l;
    s += "\r\n";
  }
  return s;
}

// The same text with LF line ends in place of CR LF.
inline std::string lfLines(std::string_view text) {
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) s += text[i];
  return s;
}

// Lines 1 to 6 of a header; line 1's title fills its 20 characters.
inline std::string headerLines1to6() {
  return dosLines({
      "RUN KONV 12          7",
      "  31  21",
      " 1000.0 0.0 0.71 1.0",
      " 1.0 0.5 0.00125",
      " 0.0001 0.001 1.5",
      " 30.0 -2.5",
  });
}

inline std::string boundaryLine() {
  return dosLines({" 1.0 0.0 0.0 1.0 0.5 0.5 -0.5 2.5E-3"});
}

// A summary line: the 20-character label, then max, two integers, min, two integers, third.
inline std::string summary(char code, double maxValue, double minValue, double thirdValue) {
  std::string label = std::string(1, code) + " quantity";
  label.resize(20, ' ');
  return label + " " + std::to_string(maxValue) + "  3  4 " + std::to_string(minValue) + "  5  6 " +
         std::to_string(thirdValue) + "\r\n";
}

// The line that closes a record's summary lines, as the solver writes it. (An empty line
// would pass over the line after it: its line end is read as the record's next character.)
inline std::string recordEnd() {
  return " ----\r\n";
}

inline std::string recordStart(double time) {
  return "T= " + std::to_string(time) + "   step 100\r\n" + "  ignored line\r\n";
}

}  // namespace graphs_fixtures
