/*
 * Ties one page and one display into a frontend, the display being both host and observer.
 * Attaching lets it observe and show the machine before the page's keys are routed to it;
 * finishing cuts that route.
 */
#include "frontends/web/web_frontend.h"

#include "frontends/web/browser_page.h"
#include "frontends/web/web_display.h"
#include "platform/machine.h"

namespace frontends {

namespace {

class WebFrontend : public Frontend {
 public:
  explicit WebFrontend(const FrontendSettings& settings)
      : display_(page_, {settings.programName, settings.demonstration}) {}
  dos::Host& host() override { return display_; }
  void attach(dos::Machine& machine) override {
    machine.addObserver(&display_);
    display_.attach(machine);
    web::connectPage(&display_);
  }
  void finish() override { web::connectPage(nullptr); }

 private:
  // Declared before the display, which keeps a reference to it and so must be destroyed first.
  web::BrowserPage page_;
  web::WebDisplay display_;
};

FrontendStart start(const FrontendSettings& settings) {
  return FrontendStart::done(std::make_unique<WebFrontend>(settings));
}

}  // namespace

FrontendFactory webFrontend() {
  return {.name = "web", .available = [] { return true; }, .start = start};
}

}  // namespace frontends
