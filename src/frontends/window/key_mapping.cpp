#include "frontends/window/key_mapping.h"

#include <SDL.h>

#include "platform/code_page_866.h"
#include "platform/keyboard.h"

namespace frontends::window {

namespace {

using namespace dos::keys;

KeyAction keys(std::string bytes) {
  return {KeyAction::Keys, std::move(bytes)};
}
KeyAction extended(int scanCode) {
  return keys(std::string{'\0', static_cast<char>(scanCode)});
}

// The keypad's second meanings, which it has while Num Lock is off.
int keypadScanCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_7:
      return kHome;
    case SDLK_KP_8:
      return kUp;
    case SDLK_KP_9:
      return kPageUp;
    case SDLK_KP_4:
      return kLeft;
    case SDLK_KP_6:
      return kRight;
    case SDLK_KP_1:
      return kEnd;
    case SDLK_KP_2:
      return kDown;
    case SDLK_KP_3:
      return kPageDown;
    case SDLK_KP_0:
      return kInsert;
    case SDLK_KP_PERIOD:
      return kDelete;
    default:
      return 0;
  }
}

}  // namespace

KeyAction keyDownAction(std::int32_t sdlKeyCode, std::uint16_t sdlModifiers) {
  const SDL_Keycode key = sdlKeyCode;
  const bool alt = (sdlModifiers & KMOD_ALT) != 0;
  const bool ctrl = (sdlModifiers & KMOD_CTRL) != 0;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return alt ? KeyAction{KeyAction::ToggleFullScreen, {}} : keys("\r");
    case SDLK_F11:
      return {KeyAction::ToggleFullScreen, {}};
    // Many desktops take PrtSc for themselves; F12 they leave alone.
    case SDLK_PRINTSCREEN:
    case SDLK_F12:
      return {KeyAction::SaveScreen, {}};
    case SDLK_F10:
      return {KeyAction::ToggleScaling, {}};
    case SDLK_ESCAPE:
      return keys("\x1b");
    case SDLK_BACKSPACE:
      return keys("\b");
    case SDLK_TAB:
      return keys("\t");
    case SDLK_UP:
      return extended(kUp);
    case SDLK_DOWN:
      return extended(kDown);
    case SDLK_LEFT:
      return extended(kLeft);
    case SDLK_RIGHT:
      return extended(kRight);
    case SDLK_HOME:
      return extended(kHome);
    case SDLK_END:
      return extended(kEnd);
    case SDLK_PAGEUP:
      return extended(kPageUp);
    case SDLK_PAGEDOWN:
      return extended(kPageDown);
    case SDLK_INSERT:
      return extended(kInsert);
    case SDLK_DELETE:
      return extended(kDelete);
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F9) return extended(kF1 + static_cast<int>(key - SDLK_F1));
  if ((sdlModifiers & KMOD_NUM) == 0) {
    if (const int code = keypadScanCode(key)) return extended(code);
  }
  // Ctrl with a letter gives the control code, as on the PC; no text comes for it.
  if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z)
    return keys(std::string(1, static_cast<char>(key - SDLK_a + 1)));
  return {};
}

std::string keysFromText(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const long ch = dos::detail::decodeUtf8(utf8, i);
    if (ch < 32 || ch == 127) continue;  // malformed, or a control code
    const auto byte = dos::byteOf(static_cast<char32_t>(ch));
    // The PC glyphs of the control codes (smileys, arrows) are not keys.
    if (byte && *byte >= 32 && *byte != 127) out.push_back(static_cast<char>(*byte));
  }
  return out;
}

}  // namespace frontends::window
