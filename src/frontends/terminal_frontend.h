// The terminal frontend: the machine drawn in the terminal on standard output, the keys read
// from the terminal on standard input.
#pragma once

#include "frontends/frontend.h"

namespace frontends {

FrontendFactory terminalFrontend();

}  // namespace frontends
