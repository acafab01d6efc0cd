/*
 * Ties a terminal session, a keyboard host and a screen display together as one frontend. The
 * display exists only once a machine is attached. From then on the machine tells it of waits and
 * delays as an observer, and the host has it draw again when a wait sees a resize.
 */
#include "frontends/terminal_frontend.h"

#include <unistd.h>

#include <optional>

#include "frontends/terminal_display.h"
#include "frontends/terminal_host.h"
#include "frontends/terminal_session.h"
#include "frontends/terminal_sixel.h"
#include "platform/machine.h"

namespace frontends {

namespace {

constexpr KeyHelp kKeys[] = {
    {"Ctrl+C", "end the program at once (exit status 130)"},
    {"Ctrl+\\", "end the program at once (exit status 131)"},
    {"Ctrl+Z", "suspend the program; fg brings it back and draws the screen again"},
};

class TerminalFrontend : public Frontend {
 public:
  explicit TerminalFrontend(bool demonstration)
      : session_(STDIN_FILENO, STDOUT_FILENO), host_(STDIN_FILENO, &session_) {
    if (demonstration) host_.dropKeysTypedBeforeFirstRead();
  }
  dos::Host& host() override { return host_; }
  void attach(dos::Machine& machine) override {
    // Later callbacks reach the display and host_ through this, so the frontend must stay where it
    // is while they can run.
    display_.emplace(machine, STDOUT_FILENO, &session_);
    // A terminal that does not answer the question costs its wait only once a picture comes.
    display_->choosePicturesLater(
        [this] { return chooseTerminalPictures(host_, STDIN_FILENO, STDOUT_FILENO); });
    machine.addObserver(&*display_);
    host_.onResize([this] { display_->present(); });
  }
  void finish() override {
    // The display goes first: its last frame and exit sequence are written before the session is
    // restored. Without an attached machine only the session is left to restore.
    if (display_) display_->finish();
    session_.restore();
  }

 private:
  // Declared first because host_ and display_ take its address; members are destroyed in reverse
  // order, so it outlives both.
  TerminalSession session_;
  TerminalHost host_;
  std::optional<TerminalDisplay> display_;
};

FrontendStart start(const FrontendSettings& settings) {
  return FrontendStart::done(std::make_unique<TerminalFrontend>(settings.demonstration));
}

}  // namespace

FrontendFactory terminalFrontend() {
  return {.name = "terminal",
          .availableWhen = "standard output is a terminal",
          .keys = kKeys,
          .notes =
              "In a terminal the graphics screen is a sixel image where the terminal says it "
              "shows them, else block characters (quadrants; sextants where the terminal is "
              "known to draw them); SUITE_TERMINAL_PICTURES=sixel, =sextants, =quadrants or "
              "=blocks (half blocks) decides.",
          .available = [] { return ::isatty(STDOUT_FILENO) == 1; },
          .start = start};
}

}  // namespace frontends
