// The window frontend as the module the programs load (frontends/window/window_loader.h).
#include <type_traits>

#include "frontends/window/window_frontend.h"
#include "frontends/window/window_loader.h"

extern "C" __attribute__((visibility("default"))) void suite_window_frontend(
    frontends::FrontendFactory* factory) {
  static_assert(std::is_same_v<decltype(&suite_window_frontend), frontends::WindowModuleEntry>);
  *factory = frontends::windowFrontend();
}
