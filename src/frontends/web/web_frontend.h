// The web frontend: the machine shown on the browser's page (see web_display.h), the one
// frontend of the web build.
#pragma once

#include "frontends/frontend.h"

namespace frontends {

FrontendFactory webFrontend();

}  // namespace frontends
