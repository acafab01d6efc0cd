/*
 * Holds the fixed data of the slide viewer: the menu titles in two languages, the settings of each
 * build and the slide colours of each topic. Titles are indexed by topic - 1, so their order must
 * match the topic numbers in the slide and caption file names.
 */
#include "viewer/viewer_build.h"

#include "platform/code_page_866.h"

namespace {

constexpr std::array<std::string_view, 7> kEnglishTitles = {
    "│ Natural convection in vessel .............................. │"_dos,
    "│ Heat and concentration convection ......................... │"_dos,
    "│ Convection at point heat source ........................... │"_dos,
    "│ Natural convection by variable field of acceleration vector │"_dos,
    "│ Sedimentation of fractions in convectiv streem ............ │"_dos,
    "│ Natural convection in complex geometry vessel ............. │"_dos,
    "│ Interection of body with uncompressible liquid ............ │"_dos,
};

constexpr std::array<std::string_view, 7> kRussianTitles = {
    "│ Естественная конвекция в емкости ...................... │"_dos,
    "│ Тепловая и концентрационная конвекция ................. │"_dos,
    "│ Конвекция от точечного источника тепла ................ │"_dos,
    "│ Конвекция в переменном поле вектора ускорения ......... │"_dos,
    "│ Оседание взвеси в конвективном потоке ................. │"_dos,
    "│ Конвекция в емкости сложной геометрии ................. │"_dos,
    "│ Обтекание тела несжимаемой жидкостью .................. │"_dos,
};

}  // namespace

// The values fill ViewerBuild by position, so reordering its fields changes their meaning here.
// Any letter other than 'b' or 'c' gives the plover_a settings.
ViewerBuild viewerBuild(char variant) {
  switch (variant) {
    case 'b':
      return {"plover_b", kRussianTitles, "f:\\lenz\\", 20, false, 2, 15};
    case 'c':
      return {"plover_c", kRussianTitles, "", 20, true, 4, 7};
    default:
      return {"plover_a", kEnglishTitles, "f:\\lenz\\", 0, false, 2, 15};
  }
}

// Values run left ink, left paper, right ink, right paper. Only topic 6 depends on the build: its
// right slides are 4 on 7 in plover_c and 2 on 15 in the others.
TopicColors topicColors(const ViewerBuild& build, int topic) {
  switch (topic) {
    case 3:
    case 5:
      return {12, 15, 3, 15};
    case 6:
      return {12, 15, build.topic6RightInk, build.topic6RightPaper};
    case 7:
      return {15, 2, 15, 2};
    default:
      return {12, 15, 2, 15};
  }
}
