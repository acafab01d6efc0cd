// Keys of the window as the PC keyboard gave them: ordinary keys as their code page 866
// codes, extended keys as 0 and then the scan code (72 up, 80 down, 75 left, 77 right, 59 F1).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace frontends::window {

struct KeyAction {
  enum Kind { None, Keys, ToggleFullScreen, SaveScreen, ToggleScaling };
  Kind kind = None;
  std::string keys;  // for Keys: the key bytes
  bool operator==(const KeyAction&) const = default;
};

// A key going down: its SDL key code and modifier state. Printable keys give None here: they
// arrive as text (see keysFromText), so the keyboard layout decides the letter.
KeyAction keyDownAction(std::int32_t sdlKeyCode, std::uint16_t sdlModifiers);

// Typed text (UTF-8) to key codes; characters the code page lacks are dropped.
std::string keysFromText(std::string_view utf8);

}  // namespace frontends::window
