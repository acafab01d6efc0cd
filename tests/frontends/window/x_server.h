// A virtual X server (Xvfb) for the window tests, and the tools a person would use on it:
// imagemagick's import for screenshots, xdotool for keys and window sizes.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "support/pictures.h"
#include "support/shell.h"

namespace window_testing {

// Starts Xvfb on a free display (it picks the number itself) and points DISPLAY at it; stops
// it and puts DISPLAY back when destroyed. With windowManager, openbox runs on it too (for
// window frames and the desktop's work area), once it has taken the screen.
class XServer {
 public:
  XServer(int width, int height, bool windowManager = false);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  bool running() const { return pid_ > 0; }
  const std::string& display() const { return display_; }
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  pid_t windowManager_ = -1;
  std::string display_;
  std::string error_;
  std::optional<std::string> oldDisplay_;
};

using testing_support::Image;

// A screenshot of the window with this title, as `import -window` takes it; nullopt when it
// fails.
std::optional<Image> captureWindow(const std::string& title);

// Runs a shell command, quietly; true when it succeeded.
bool run(const std::string& command);
using testing_support::haveProgram;
using testing_support::quoted;

}  // namespace window_testing
