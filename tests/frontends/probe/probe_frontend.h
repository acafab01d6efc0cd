// The probe frontend, of the tests alone: it shows nothing, has no keyboard, and says on
// standard output what it was given, so the tests see a frontend added from outside reach
// --display, --help and its own options.
#pragma once

#include "frontends/frontend.h"

namespace frontends {

FrontendFactory probeFrontend();

}  // namespace frontends
