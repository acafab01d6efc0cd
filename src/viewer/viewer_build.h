// The settings that tell the three slide viewer builds apart, and the slide colours of the
// topics.
#pragma once

#include <array>
#include <string_view>

struct ViewerBuild {
  std::string_view programName;                 // "plover_a", ...
  std::array<std::string_view, 7> topicTitles;  // code page 866, English or Russian
  std::string_view driverDirectory;             // passed to InitGraph
  int captionX = 0;                             // left edge of the caption lines
  bool resetHighlightOnReturn = false;          // back to topic 1 after a topic
  int topic6RightInk = 2;
  int topic6RightPaper = 15;
};

// The build settings of plover_a, plover_b and plover_c ('a', 'b', 'c').
ViewerBuild viewerBuild(char variant);

// Ink and paper of the left and right slides of a topic.
struct TopicColors {
  int leftInk, leftPaper, rightInk, rightPaper;
};

// The colours of topic 1-7 in this build (topic 7's fourth pair changes its right paper when
// shown).
TopicColors topicColors(const ViewerBuild& build, int topic);
