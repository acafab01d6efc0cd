#include "frontends/window/window_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "frontends/window/window_description.h"

// Where the window's module lies, seen from the programs' folder (the build sets it).
#ifndef SUITE_WINDOW_MODULE_FROM_BIN
#define SUITE_WINDOW_MODULE_FROM_BIN "../lib/kestrel/modules/kestrel_window.so"
#endif

namespace frontends {

namespace {

namespace fs = std::filesystem;

FrontendStart start(const FrontendSettings& settings) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return FrontendStart::failed("no window display: cannot find the program's own folder");
  const fs::path module = (self.parent_path() / SUITE_WINDOW_MODULE_FROM_BIN).lexically_normal();
  // Kept loaded to the end of the process: the window's code runs until then.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr)
    return FrontendStart::failed(std::string("no window display: ") + ::dlerror());
  void* entry = ::dlsym(handle, kWindowModuleEntry);
  if (entry == nullptr)
    return FrontendStart::failed("no window display: " + module.string() + " has no " +
                                 kWindowModuleEntry);
  FrontendFactory window{};
  reinterpret_cast<WindowModuleEntry>(entry)(&window);
  return window.start(settings);
}

}  // namespace

FrontendFactory loadedWindowFrontend() {
  FrontendFactory factory = windowDescription();
  factory.start = start;
  return factory;
}

}  // namespace frontends
