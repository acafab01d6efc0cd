#include "frontends/window/window_frontend.h"

#include <cstdlib>

#include "frontends/window/window_display.h"

namespace frontends {

namespace {

class WindowFrontend : public Frontend {
 public:
  explicit WindowFrontend(std::unique_ptr<WindowDisplay> window) : window_(std::move(window)) {}
  dos::Host& host() override { return *window_; }
  void attach(dos::Machine& machine) override { window_->attach(machine); }
  void stopped(const std::string& why) override { window_->holdAfterStop(why); }

 private:
  std::unique_ptr<WindowDisplay> window_;
};

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

FrontendStart start(const FrontendSettings& settings) {
  Started<WindowDisplay> window =
      openWindowDisplay({settings.programName, settings.demonstration, settings.mute,
                         settings.pictureFolder, settings.verbose, settings.scaling});
  if (!window) return FrontendStart::failed(std::move(window.error));
  return FrontendStart::done(std::make_unique<WindowFrontend>(std::move(window.started)));
}

}  // namespace

FrontendFactory windowFrontend() {
  return {"window", [] { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }, start};
}

}  // namespace frontends
