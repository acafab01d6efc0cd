// What the window frontend is, apart from starting it: its name, when it is the default, its
// options and keys. Both the window (window_frontend.h) and the programs' way to it
// (window_loader.h) give it, so --help and the manual pages need no SDL.
#pragma once

#include "frontends/frontend.h"

namespace frontends {

// The window's factory without its start.
FrontendFactory windowDescription();

}  // namespace frontends
