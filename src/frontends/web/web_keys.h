// Keys of the browser page as the PC keyboard gave them, mapped as the window maps its keys:
// typed characters as their code page 866 codes, extended keys as 0 and then the scan code
// (72 up, 80 down, 75 left, 77 right, 59 F1).
#pragma once

#include <string>
#include <string_view>

namespace frontends::web {

struct KeyAction {
  enum Kind { None, Keys, ToggleFullScreen, SavePicture };
  Kind kind = None;
  std::string keys;  // for Keys: the key bytes
  bool operator==(const KeyAction&) const = default;
};

// A key going down: the event's `key` value (the typed character, or a name such as
// "ArrowUp" or "F1") and its modifiers (AltGr is neither, or both). Characters outside code
// page 866, keys the programs do not read and the browser's shortcuts (F5, Tab, Ctrl+R,
// Alt+Left, ...) give None and stay with the browser.
KeyAction browserKeyAction(std::string_view key, bool ctrl, bool alt);

}  // namespace frontends::web
