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

// The named keys of the PC keyboard with their scan codes.
constexpr std::array<std::pair<std::string_view, int>, 20> kExtendedKeys{{
    {"ArrowUp", kUp},    {"ArrowDown", kDown}, {"ArrowLeft", kLeft}, {"ArrowRight", kRight},
    {"Home", kHome},     {"End", kEnd},        {"PageUp", kPageUp},  {"PageDown", kPageDown},
    {"Insert", kInsert}, {"Delete", kDelete},  {"F1", kF1},          {"F2", kF2},
    {"F3", kF3},         {"F4", kF4},          {"F5", kF5},          {"F6", kF6},
    {"F7", kF7},         {"F8", kF8},          {"F9", kF9},          {"F10", kF10},
}};

}  // namespace

KeyAction browserKeyAction(std::string_view key, bool ctrl, bool alt) {
  if (key == "Enter") return alt ? KeyAction{KeyAction::ToggleFullScreen, {}} : keys("\r");
  if (key == "F11") return {KeyAction::ToggleFullScreen, {}};
  if (key == "PrintScreen" || key == "F12") return {KeyAction::SavePicture, {}};
  if (key == "Escape") return keys("\x1b");
  if (key == "Backspace") return keys("\b");
  if (key == "Tab") return keys("\t");
  for (const auto& [name, code] : kExtendedKeys)
    if (key == name) return extended(code);

  // One typed character (a name is longer than one character).
  if (key.empty()) return {};
  std::size_t i = 0;
  const long ch = dos::detail::decodeUtf8(key, i);
  if (i != key.size() || ch < 32 || ch == 127) return {};
  // Ctrl with a letter gives the control code, as on the PC.
  if (ctrl && !alt) {
    if (ch >= 'a' && ch <= 'z') return keys(std::string(1, static_cast<char>(ch - 'a' + 1)));
    if (ch >= 'A' && ch <= 'Z') return keys(std::string(1, static_cast<char>(ch - 'A' + 1)));
    return {};
  }
  if (alt) return {};
  const auto byte = dos::byteOf(static_cast<char32_t>(ch));
  // The PC glyphs of the control codes (smileys, arrows) are not keys.
  if (!byte || *byte < 32 || *byte == 127) return {};
  return keys(std::string(1, static_cast<char>(*byte)));
}

}  // namespace frontends::web
