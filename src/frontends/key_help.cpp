/*
 * Holds the key tables for the help text and lays such tables out in two aligned columns.
 */
#include "frontends/key_help.h"

#include <algorithm>

namespace frontends {

namespace {

constexpr KeyHelp kViewerKeys[] = {
    {"Up, Down", "choose a topic on the title screen"},
    {"Enter", "show the topic; then its next pair of slides"},
    {"Esc", "leave the topic; on the title screen, end the program"},
};

constexpr KeyHelp kKestrelKeys[] = {
    {"Up, Down, Left, Right", "move in menus and tables"},
    {"Enter", "choose, go on"},
    {"Esc", "back, leave the screen"},
    {"F1", "help"},
    {"digits, letters, Backspace", "numbers and texts the dialogs ask for"},
    {"F9", "while the key script plays: end it at once, the keyboard takes over"},
};

}  // namespace

std::span<const KeyHelp> viewerKeys() {
  // The span refers to a constant array with static lifetime, so callers may keep it.
  return kViewerKeys;
}
std::span<const KeyHelp> kestrelKeys() {
  return kKestrelKeys;
}
std::string keyListText(std::string_view title, std::span<const KeyHelp> keys) {
  std::size_t width = 0;
  // The longest key name sets the column, so the subtraction in the padding below cannot wrap.
  for (const KeyHelp& k : keys) width = std::max(width, k.keys.size());
  std::string text = std::string(title) + "\n";
  for (const KeyHelp& k : keys) {
    text += "  ";
    text += k.keys;
    // For the viewer's keys the width is 8, so "Enter" gets 5 spaces and "Up, Down" gets 2.
    text.append(width + 2 - k.keys.size(), ' ');
    text += k.meaning;
    text += '\n';
  }
  return text;
}

}  // namespace frontends
