// The window frontend: the machine shown in an SDL2 window, with its keyboard and speaker.
#pragma once

#include "frontends/frontend.h"

namespace frontends {

FrontendFactory windowFrontend();

}  // namespace frontends
