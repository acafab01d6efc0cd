// Observers of the machine: frontends that show it and the snapshot recorder.
#pragma once

#include <cstdint>

namespace dos {

enum class WaitKind { Key, Pause, Keyboard, Exit };

class MachineObserver {
 public:
  virtual ~MachineObserver() = default;
  // A program starts to wait for a key (a key line or pause line of the key script, a
  // keyboard read, a wait until a key is available), or the program has ended (Exit).
  // Called once per wait, before any pause: the moment to show or record the machine.
  virtual void waitBegins(WaitKind kind) { (void)kind; }
  // A delay of ms milliseconds begins (also the length of a tone): a chance to present.
  virtual void delayBegins(int ms) { (void)ms; }
  // A long loop of the program goes on between waits (the machine calls this at most about
  // 60 times a second): a chance to show the screen as it stands and to keep a window
  // answering. Not a wait: nothing is recorded.
  virtual void progress() {}
  // The speaker starts sounding at hz, or stops.
  virtual void toneOn(int hz) { (void)hz; }
  virtual void toneOff() {}
  // A tone has ended: its pitch, the time it started and its length, in machine ms.
  virtual void toneSounded(int hz, std::int64_t startMs, std::int64_t lengthMs) {
    (void)hz, (void)startMs, (void)lengthMs;
  }
  // The program has ended with this exit status (after the Exit wait).
  virtual void programEnds(int status) { (void)status; }
};

}  // namespace dos
