/*
 * Adapts the window display to the frontend interface: the factory's start opens a display from
 * the settings, and the frontend it returns owns that display and forwards calls to it.
 */
#include "frontends/window/window_frontend.h"

#include "frontends/window/window_description.h"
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
  // Sole owner of the display that host() lends by reference, so that reference is good only while
  // this frontend lives.
  std::unique_ptr<WindowDisplay> window_;
};

FrontendStart start(const FrontendSettings& settings) {
  // Null when the option is absent, which leaves Auto below; --mute and --verbose count by
  // presence alone.
  const std::string* scaling = settings.option("--scaling");
  Started<WindowDisplay> window =
      openWindowDisplay({.programName = settings.programName,
                         .demonstration = settings.demonstration,
                         .mute = settings.option("--mute") != nullptr,
                         .pictureFolder = settings.pictureFolder,
                         .verbose = settings.option("--verbose") != nullptr,
                         .scaling = scaling ? scalingNamed(*scaling) : Scaling::Auto});
  if (!window) return FrontendStart::failed(std::move(window.error));
  return FrontendStart::done(std::make_unique<WindowFrontend>(std::move(window.started)));
}

}  // namespace

FrontendFactory windowFrontend() {
  // The loader's factory begins with this same description; only start differs.
  FrontendFactory factory = windowDescription();
  factory.start = start;
  return factory;
}

}  // namespace frontends
