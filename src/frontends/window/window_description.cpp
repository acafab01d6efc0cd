/*
 * Describes the window frontend as data: option and key tables for help texts, and a test of the
 * environment for whether a display is there. windowDescription puts them into a FrontendFactory
 * without calling SDL.
 */
#include "frontends/window/window_description.h"

#include <cstdlib>

namespace frontends {

namespace {

// Adjacent literals join without a gap, so each continued piece ends in its own space. The
// switches without a choice leave .values at its default.
constexpr FrontendOption kOptions[] = {
    {.name = "--mute",
     .help = "no sound from the window",
     .manual = "No sound from the window display."},
    {.name = "--scaling",
     .values = "auto|whole|fill",
     .help = "the window's picture, keeping 4:3 with crisp pixels: by a whole multiple where "
             "that fills most of the window, else filling it (auto, the default); by whole "
             "multiples only (whole); or always filling the window (fill); F10 switches",
     .manual = "How the window's picture keeps 4:3 with crisp pixels: auto (the default) by a "
               "whole multiple where that fills most of the window, else filling it; whole by "
               "whole multiples only, with black borders; fill always filling the window. "
               "Filling, the picture is drawn sharp at the next whole multiple and smoothed "
               "down. F10 switches while the program runs."},
    {.name = "--verbose",
     .help = "let the sound and video libraries report on standard error",
     .manual = "Let the sound and video libraries write their own messages on standard error. "
               "Without it a missing sound device is said in one line, at the first tone."},
};

// Text only: the window's key handling takes its actions from keyDownAction, so a changed key must
// be changed here too.
constexpr KeyHelp kKeys[] = {
    {"F11, Alt+Enter", "full screen on and off"},
    {"F10", "scaling: auto, whole multiples, or fill the window keeping 4:3"},
    {"F12, PrtSc", "save the screen as <program>-NNNN.png in the current folder"},
    {"closing the window", "ends the program"},
};

// A variable that is set but empty counts as unset, so DISPLAY="" alone does not make the window
// available.
bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

// Either variable is enough. No connection is tried here, so opening the window can still fail
// later.
FrontendFactory windowDescription() {
  return {.name = "window",
          .availableWhen = "a graphical display is available",
          .options = kOptions,
          .keys = kKeys,
          .available = [] { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }};
}

}  // namespace frontends
