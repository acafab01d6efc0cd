// The headless frontend: nothing is shown; the keys are standard input's bytes or none.
#pragma once

#include "frontends/frontend.h"

namespace frontends {

FrontendFactory headlessFrontend();

}  // namespace frontends
