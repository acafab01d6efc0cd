// The frontends of this build, in the order the default display is chosen from. CMake writes
// the definition from the frontend libraries it builds (suite_add_frontend in
// src/frontends/CMakeLists.txt).
#pragma once

#include <span>

#include "frontends/frontend.h"

namespace frontends {

std::span<const FrontendFactory> builtFrontends();

}  // namespace frontends
