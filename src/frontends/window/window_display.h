// The window display: the machine shown in an SDL2 window, with its keyboard and speaker.
// Plain C++ here; SDL stays inside the window's own sources.
//
// The text screen is drawn from the cells with the 8 x 16 font (640 x 400), the graphics
// screen from the framebuffer (640 x 480); both fill the 4:3 frame of a monitor, scaled by a
// whole number where it fits. Alt+Enter or F11 toggle full screen, PrtSc saves the screen as
// a PNG in the current folder (or the one the settings name). The picture is presented at waits
// and during delays at most about 60 times a second, never per write. Closing the window ends
// the program at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/machine_observer.h"

namespace dos {
class Machine;
}

namespace frontends {

// The exit status of a program whose window was closed: the user ended it, as with any
// desktop program.
constexpr int kWindowClosedStatus = 0;

class WindowDisplay : public dos::MachineObserver, public dos::Host {
 public:
  struct Impl;
  explicit WindowDisplay(std::unique_ptr<Impl> impl);
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // MachineObserver: present at waits, and during delays at most every 1/60 s; the tone.
  void waitBegins(dos::WaitKind kind) override;
  void delayBegins(int ms) override;
  void toneOn(int hz) override;
  void toneOff() override;
  void toneSounded(int hz, std::int64_t startMs, std::int64_t lengthMs) override;
  void programEnds(int status) override;

  // Host: the window's keyboard. The first call means the program reads the real keyboard
  // (kestrel: its script is exhausted), and the title stops saying "demonstration". Each
  // throws dos::RunTimeStop(kWindowClosedStatus, "window closed") once the window is closed.
  std::optional<std::uint8_t> nextKey() override;
  bool keyReady() override;
  // Real time, keeping the window's events going (closing, full screen, PrtSc).
  void sleepFor(int ms) override;

  // The current window title (UTF-8).
  std::string title() const;
  bool fullScreen() const;
  // Shows the machine now, whatever the frame rate.
  void presentNow();
  // Handles the events that have arrived, without waiting.
  void pumpEvents();

 private:
  std::unique_ptr<Impl> impl_;
};

// The machine's host for a window display: the machine needs its host before the window can
// be opened on it, so this one hands every call on to the window once attached (before that:
// no keys, plain sleeps).
class WindowHost : public dos::Host {
 public:
  void attach(WindowDisplay* window) { window_ = window; }
  std::optional<std::uint8_t> nextKey() override;
  bool keyReady() override;
  void sleepFor(int ms) override;

 private:
  WindowDisplay* window_ = nullptr;
};

struct WindowSettings {
  std::string programName;     // "kestrel", "plover_a": the window title and PrtSc file names
  bool demonstration = false;  // kestrel: the title says so until the keyboard takes over
  bool mute = false;           // no sound
  // Where PrtSc saves, when not the program's current folder (which may not be the user's);
  // the title then says the whole path.
  std::string pictureFolder;
};

// Opens the window for this machine. nullptr, with the reason, when no display can be opened
// (no SDL video, no X server, ...). Sound that cannot be opened is not an error: the window
// stays silent. The display does not attach itself: the caller adds it as an observer of the
// machine and attaches it to the machine's WindowHost, and keeps it alive until machine.end()
// has returned.
std::unique_ptr<WindowDisplay> openWindowDisplay(dos::Machine& machine,
                                                 const WindowSettings& settings,
                                                 std::string& reason);

}  // namespace frontends
