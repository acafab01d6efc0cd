// The window frontend as the programs reach it: a module of its own (built with SDL2, beside
// the programs), loaded only when a window is to open, so that a run in the terminal or
// headless loads none of SDL and the sound and display libraries under it.
#pragma once

#include "frontends/frontend.h"

namespace frontends {

// The function the module exports under kWindowModuleEntry: it fills in the window's factory.
using WindowModuleEntry = void (*)(FrontendFactory* factory);
inline constexpr const char* kWindowModuleEntry = "suite_window_frontend";

// The window's factory (window_description.h), whose start loads the module (found from the
// program's own folder) and starts the window there.
FrontendFactory loadedWindowFrontend();

}  // namespace frontends
