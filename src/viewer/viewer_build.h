// The settings that tell the three slide viewer builds apart.
#pragma once

#include <array>
#include <string_view>

struct ViewerBuild {
  std::string_view programName;         // "plover_a", ...
  bool russianTitles = false;           // topicTitles: English or Russian
  std::string_view driverDirectory;     // passed to InitGraph
  int captionX = 0;                     // left edge of the caption lines
  bool resetHighlightOnReturn = false;  // back to topic 1 after a topic
  int topic6RightInk = 2;
  int topic6RightPaper = 15;
};

// The build settings of plover_a, plover_b and plover_c ('a', 'b', 'c').
ViewerBuild viewerBuild(char variant);
