/*
 * Starts helper processes with fork and exec, learns through a pipe or a marker file when they are
 * ready, and runs the shell commands that photograph a window. The constructor changes DISPLAY for
 * the whole process, so that programs started later reach the virtual screen; the destructor
 * undoes this. Start-up failures are kept as text in error_, not thrown.
 */
#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace window_testing {

namespace {

// Runs openbox quietly in the background, with a command for once it has started; its
// process id, or -1.
pid_t spawnWindowManager(const std::string& startupCommand) {
  const pid_t pid = ::fork();
  // The child must not return into the test program: when exec fails it exits with 127, and the
  // constructor notices only that the marker file does not appear.
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execlp("openbox", "openbox", "--sm-disable", "--startup", startupCommand.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

void stop(pid_t pid) {
  // -1 stands for a process that never started; kill would take 0 or -1 as a whole group of
  // processes. The wait afterwards reaps the child.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace

XServer::XServer(int width, int height, bool windowManager) {
  if (const char* d = std::getenv("DISPLAY")) oldDisplay_ = d;
  int fds[2];
  if (::pipe(fds) != 0) {
    error_ = "no pipe";
    return;
  }
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    error_ = "cannot start Xvfb";
    return;
  }
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The parent's write end is closed, so an Xvfb that dies ends the read at once; otherwise each
  // byte may take up to 20 seconds. "99" and a line end give the display ":99".
  while (::poll(&p, 1, 20000) > 0) {
    char c;
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  ::close(fds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not start";
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    // The child is already reaped: -1 makes running() false and keeps the destructor from
    // signalling its old process id.
    pid_ = -1;
    return;
  }
  display_ = ":" + number;
  ::setenv("DISPLAY", display_.c_str(), 1);
  if (!windowManager) return;
  // Openbox runs its startup command once it manages windows; a window mapped before may be
  // missed.
  const std::filesystem::path started =
      std::filesystem::temp_directory_path() /
      ("openbox_started_" + std::to_string(::getpid()) + "_" + number);
  // A leftover marker would pass for a started openbox.
  std::filesystem::remove(started);
  windowManager_ = spawnWindowManager("touch " + quoted(started.string()));
  // 400 waits of 25 ms, about 10 seconds. After a timeout only error_ tells of it, as running()
  // looks at Xvfb alone.
  for (int i = 0; i < 400; ++i) {
    if (std::filesystem::exists(started)) {
      std::filesystem::remove(started);
      return;
    }
    ::usleep(25000);
  }
  error_ = "openbox did not start";
}

XServer::~XServer() {
  // The window manager is a client of the server, so it goes first.
  stop(windowManager_);
  stop(pid_);
  if (oldDisplay_) {
    ::setenv("DISPLAY", oldDisplay_->c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
}

bool run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

namespace {

// A binary PPM (P6) as imagemagick writes it.
std::optional<Image> readPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Image image;
  in >> magic >> image.width >> image.height >> maxValue;
  if (!in || magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0)
    return std::nullopt;
  // Exactly one byte parts the header from the pixels; skipping whitespace here could swallow
  // pixel values.
  in.get();
  // Three bytes a pixel: 640 x 480 needs 921600, and a shorter file fails the read below.
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()),
          static_cast<std::streamsize>(image.rgb.size()));
  if (!in) return std::nullopt;
  return image;
}

}  // namespace

std::optional<Image> captureWindow(const std::string& title) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("window_capture_" + std::to_string(::getpid()) + ".ppm"))
                               .string();
  const bool ok = run("import -window " + quoted(title) + " -depth 8 ppm:" + quoted(path));
  std::optional<Image> image = ok ? readPpm(path) : std::nullopt;
  std::remove(path.c_str());
  return image;
}

}  // namespace window_testing
