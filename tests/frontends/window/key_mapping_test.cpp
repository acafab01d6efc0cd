/*
 * Checks how a key press turns into the bytes a PC program reads, which happens by two routes.
 * keyDownAction takes an SDL key with its modifiers and gives bytes or a window command;
 * keysFromText takes typed UTF-8 and gives code page 866 bytes. A printable key must yield nothing
 * on the first route because its character arrives on the second. Both tests walk a table and
 * compare whole results.
 */
#include "frontends/window/key_mapping.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "support/test_machine.h"

namespace {

using frontends::window::KeyAction;
using frontends::window::keyDownAction;
using frontends::window::keysFromText;

KeyAction keys(std::string bytes) {
  return {KeyAction::Keys, std::move(bytes)};
}
// A zero byte followed by the code, so extended(72) is the two bytes 0 and 72. The braces build
// the string from a list of characters; a C string would end at that zero and come out empty.
KeyAction extended(int code) {
  return keys(std::string{'\0', static_cast<char>(code)});
}

TEST(WindowKeys, KeysGoingDownGiveThePcCodes) {
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    // Empty braces here are a default KeyAction: the press itself yields nothing.
    KeyAction expected;
  };
  const Case cases[] = {
      {SDLK_UP, KMOD_NONE, extended(72)},
      {SDLK_DOWN, KMOD_NONE, extended(80)},
      {SDLK_LEFT, KMOD_NONE, extended(75)},
      {SDLK_RIGHT, KMOD_NONE, extended(77)},
      {SDLK_F1, KMOD_NONE, extended(59)},
      {SDLK_F9, KMOD_NONE, extended(67)},
      {SDLK_HOME, KMOD_NONE, extended(71)},
      {SDLK_PAGEDOWN, KMOD_NONE, extended(81)},
      {SDLK_DELETE, KMOD_NONE, extended(83)},
      {SDLK_RETURN, KMOD_NONE, keys("\r")},
      {SDLK_KP_ENTER, KMOD_NONE, keys("\r")},
      {SDLK_ESCAPE, KMOD_NONE, keys("\x1b")},
      {SDLK_BACKSPACE, KMOD_NONE, keys("\b")},
      {SDLK_TAB, KMOD_NONE, keys("\t")},
      // The keypad without Num Lock moves; with it, its digits come as text.
      {SDLK_KP_8, KMOD_NONE, extended(72)},
      {SDLK_KP_2, KMOD_NONE, extended(80)},
      {SDLK_KP_8, KMOD_NUM, {}},
      {SDLK_c, KMOD_LCTRL, keys("\x03")},
      // Printable keys come as text, never twice.
      {SDLK_a, KMOD_NONE, {}},
      {SDLK_5, KMOD_NONE, {}},
      {SDLK_SPACE, KMOD_NONE, {}},
      // The window's own keys are not passed on.
      {SDLK_RETURN, KMOD_LALT, {KeyAction::ToggleFullScreen, {}}},
      {SDLK_RETURN, KMOD_RALT, {KeyAction::ToggleFullScreen, {}}},
      {SDLK_F11, KMOD_NONE, {KeyAction::ToggleFullScreen, {}}},
      {SDLK_PRINTSCREEN, KMOD_NONE, {KeyAction::SaveScreen, {}}},
      {SDLK_F12, KMOD_NONE, {KeyAction::SaveScreen, {}}},
      {SDLK_F10, KMOD_NONE, {KeyAction::ToggleScaling, {}}},
      {SDLK_LSHIFT, KMOD_LSHIFT, {}},
  };
  for (const Case& c : cases) {
    const KeyAction got = keyDownAction(c.key, c.mod);
    EXPECT_EQ(got, c.expected) << "key " << c.key << " mod " << c.mod;
  }
}

TEST(WindowKeys, TypedTextGivesCodePage866Codes) {
  using testing_support::dosText;
  struct Case {
    const char* text;
    // One byte per character, however long its UTF-8 form: the four bytes of Ёё become F0 F1.
    // Input without a code is dropped, not replaced.
    std::string expected;
  };
  const Case cases[] = {
      {"a", "a"},    {"Z", "Z"},
      {"7", "7"},    {" ", " "},
      {"Ж", "\x86"}, {"ж", "\xa6"},
      {"я", "\xef"}, {"Ёё", "\xf0\xf1"},
      {"р", "\xe0"}, {"Пpивет", dosText("Пpивет")},
      {"€", ""},     // not in the code page
      {"☺", ""},     // the PC glyph of a control code is not a key
      {"\xff", ""},  // malformed UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(keysFromText(c.text), c.expected) << c.text;
}

}  // namespace
