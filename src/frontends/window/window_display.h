// The window display: the machine shown in an SDL2 window, with its keyboard and speaker.
// Plain C++ here; SDL stays inside the window's own sources.
//
// The text screen is drawn from the cells with the 8 x 16 font (640 x 400), the graphics
// screen from the framebuffer (640 x 480); both fill the 4:3 frame of a monitor, scaled with
// crisp pixels as frontends/picture_layout.h says (F10 switches); the text cursor blinks over
// the text screen as text_cursor.h says, until the program ends. Alt+Enter or F11 toggle
// full screen, F12 or PrtSc save the screen as a PNG in the current folder (or the one the
// settings name). The picture is presented at waits and during delays at most about 60 times a
// second, never per write. Closing the window ends the program at once. The sound device is
// opened at the first tone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frontends/frontend.h"
#include "frontends/picture_layout.h"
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
  // A long loop goes on: events are handled (closing ends the program, a resize repaints)
  // and the picture is shown when its frame is due.
  void progress() override;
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
  // F9 while the demonstration plays asks for the keyboard (the title then stops saying
  // "demonstration"); the key itself is not passed on.
  bool takeOverRequested() override;
  void sleepUntilTakeOver(int ms) override;

  // Shows this machine, made with the window as its host, from now on: the window observes
  // it and draws it at once. The window outlives machine.end().
  void attach(dos::Machine& machine);

  // The program has stopped with a non-zero status: the window keeps its last screen, its
  // title saying why, until a key is pressed or the window is closed.
  void holdAfterStop(const std::string& why);

  // The current window title (UTF-8).
  std::string title() const;
  bool fullScreen() const;

 private:
  std::unique_ptr<Impl> impl_;
};

struct WindowSettings {
  std::string programName{};   // "kestrel", "plover_a": the window title and PrtSc file names
  bool demonstration = false;  // kestrel: the title says so until the keyboard takes over
  bool mute = false;           // no sound
  // Where PrtSc saves, when not the program's current folder (which may not be the user's);
  // the title then says the whole path.
  std::string pictureFolder{};
  bool verbose = false;  // the sound and video libraries' messages on stderr
  Scaling scaling = Scaling::Auto;
};

// Opens the window, empty until a machine is attached; the reason when no display can be
// opened (no SDL video, no X server, ...). Sound that cannot be opened is not an error: the
// window stays silent, and says so in one line on standard error.
Started<WindowDisplay> openWindowDisplay(const WindowSettings& settings);

}  // namespace frontends
