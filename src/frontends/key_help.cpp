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
};

constexpr KeyHelp kWindowKeys[] = {
    {"F11, Alt+Enter", "full screen on and off"},
    {"F10", "scaling: auto, whole multiples, or fill the window keeping 4:3"},
    {"F12, PrtSc", "save the screen as <program>-NNNN.png in the current folder"},
    {"closing the window", "ends the program"},
};

constexpr KeyHelp kTerminalKeys[] = {
    {"Ctrl+C", "end the program at once (exit status 130)"},
    {"Ctrl+\\", "end the program at once (exit status 131)"},
    {"Ctrl+Z", "suspend the program; fg brings it back and draws the screen again"},
};

}  // namespace

std::span<const KeyHelp> viewerKeys() {
  return kViewerKeys;
}
std::span<const KeyHelp> kestrelKeys() {
  return kKestrelKeys;
}
std::span<const KeyHelp> windowKeys() {
  return kWindowKeys;
}
std::span<const KeyHelp> terminalKeys() {
  return kTerminalKeys;
}

std::string keyListText(std::string_view title, std::span<const KeyHelp> keys) {
  std::size_t width = 0;
  for (const KeyHelp& k : keys) width = std::max(width, k.keys.size());
  std::string text = std::string(title) + "\n";
  for (const KeyHelp& k : keys) {
    text += "  ";
    text += k.keys;
    text.append(width + 2 - k.keys.size(), ' ');
    text += k.meaning;
    text += '\n';
  }
  return text;
}

}  // namespace frontends
