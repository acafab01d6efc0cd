#include "frontends/web/web_keys.h"

#include <array>
#include <utility>

#include "platform/code_page_866.h"
#include "platform/keyboard.h"

namespace frontends::web {

namespace {

KeyAction keys(std::string bytes) {
  return {KeyAction::Keys, std::move(bytes)};
}
KeyAction extended(int scanCode) {
  return keys(std::string{'\0', static_cast<char>(scanCode)});
}

using namespace dos::keys;

// The named keys that the programs read, with their scan codes; F9 is the take-over. The
// browser keeps the others (F5, Tab, Home, ...), as it keeps Ctrl and Alt with a key.
constexpr std::array<std::pair<std::string_view, int>, 6> kExtendedKeys{{
    {"ArrowUp", kUp},
    {"ArrowDown", kDown},
    {"ArrowLeft", kLeft},
    {"ArrowRight", kRight},
    {"F1", kF1},
    {"F9", kF9},
}};

}  // namespace

KeyAction browserKeyAction(std::string_view key, bool ctrl, bool alt) {
  // Ctrl and Alt together with a character are AltGr on some systems: the character is the
  // one the layout puts there.
  const bool altGraph = ctrl && alt;
  if (key == "Enter") return alt && !ctrl ? KeyAction{KeyAction::ToggleFullScreen, {}} : keys("\r");
  if (key == "F11") return {KeyAction::ToggleFullScreen, {}};
  if (key == "PrintScreen" || key == "F12") return {KeyAction::SavePicture, {}};
  if ((ctrl || alt) && !altGraph) return {};
  if (key == "Escape") return keys("\x1b");
  if (key == "Backspace") return keys("\b");
  for (const auto& [name, code] : kExtendedKeys)
    if (key == name) return altGraph ? KeyAction{} : extended(code);

  // One typed character (a name is longer than one character).
  if (key.empty()) return {};
  std::size_t i = 0;
  const long ch = dos::detail::decodeUtf8(key, i);
  if (i != key.size() || ch < 32 || ch == 127) return {};
  const auto byte = dos::byteOf(static_cast<char32_t>(ch));
  // The PC glyphs of the control codes (smileys, arrows) are not keys.
  if (!byte || *byte < 32 || *byte == 127) return {};
  return keys(std::string(1, static_cast<char>(*byte)));
}

}  // namespace frontends::web
