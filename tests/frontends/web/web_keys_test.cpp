// The browser's keys become the PC's key codes as the window's keys do.
#include "frontends/web/web_keys.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using frontends::web::browserKeyAction;
using frontends::web::KeyAction;

struct KeyCase {
  const char* key;
  bool ctrl, alt;
  KeyAction expected;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << '"' << c.key << '"' << (c.ctrl ? " ctrl" : "") << (c.alt ? " alt" : "");
}

KeyAction keys(std::string bytes) {
  return {KeyAction::Keys, std::move(bytes)};
}

class WebKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WebKeysTest, GivesThePcKeys) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(browserKeyAction(c.key, c.ctrl, c.alt), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WebKeysTest,
    ::testing::Values(
        // Extended keys: 0 and the scan code.
        KeyCase{"ArrowUp", false, false, keys({'\0', 72})},
        KeyCase{"ArrowDown", false, false, keys({'\0', 80})},
        KeyCase{"ArrowLeft", false, false, keys({'\0', 75})},
        KeyCase{"ArrowRight", false, false, keys({'\0', 77})},
        KeyCase{"F1", false, false, keys({'\0', 59})},
        KeyCase{"F9", false, false, keys({'\0', 67})},
        // Control keys.
        KeyCase{"Enter", false, false, keys("\r")}, KeyCase{"Escape", false, false, keys("\x1b")},
        KeyCase{"Backspace", false, false, keys("\b")},
        // Typed characters in code page 866, Latin and Cyrillic, whatever the Shift.
        KeyCase{"x", false, false, keys("x")}, KeyCase{"X", false, false, keys("X")},
        KeyCase{" ", false, false, keys(" ")}, KeyCase{"ж", false, false, keys("\xA6")},
        KeyCase{"Ж", false, false, keys("\x86")}, KeyCase{"ё", false, false, keys("\xF1")},
        // AltGr reported as Ctrl+Alt types what the layout gives.
        KeyCase{"@", true, true, keys("@")}, KeyCase{"\\", true, true, keys("\\")},
        KeyCase{"ArrowLeft", true, true, {}},
        // The page's own keys.
        KeyCase{"Enter", false, true, {KeyAction::ToggleFullScreen, {}}},
        KeyCase{"F11", false, false, {KeyAction::ToggleFullScreen, {}}},
        KeyCase{"F12", false, false, {KeyAction::SavePicture, {}}},
        KeyCase{"PrintScreen", false, false, {KeyAction::SavePicture, {}}},
        // The browser's shortcuts and the keys no program reads stay with the browser.
        KeyCase{"F5", false, false, {}}, KeyCase{"r", true, false, {}},
        KeyCase{"l", true, false, {}}, KeyCase{"Tab", false, false, {}},
        KeyCase{"ArrowLeft", false, true, {}}, KeyCase{"F10", false, false, {}},
        KeyCase{"PageDown", false, false, {}}, KeyCase{"Escape", true, false, {}},
        // What the PC did not have stays with the browser.
        KeyCase{"Shift", false, false, {}}, KeyCase{"€", false, false, {}},
        KeyCase{"☺", false, false, {}}, KeyCase{"", false, false, {}},
        KeyCase{"x", false, true, {}}, KeyCase{"1", true, false, {}},
        KeyCase{"\xff", false, false, {}}));

}  // namespace
