// The terminal for the time of a run: a raw keyboard (no echo, keys one by one, no suspend),
// and the way back on every end: a normal one, a run-time stop, Ctrl+C, SIGTERM, SIGHUP, or a
// crash. Signals that come while the program waits for a key or sleeps end it through a
// run-time stop (so the exit is recorded); at any other moment they end it at once.
#pragma once

#include <string_view>

namespace frontends {

class TerminalSession {
 public:
  // Takes over inFd (raw mode when it is a terminal) and installs the signal handlers. Only one
  // session exists at a time.
  TerminalSession(int inFd, int outFd);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // What to write to outFd to leave the screen in order (cursor below the drawing, colours
  // reset, cursor shown); written once by restore() or by a signal. At most 255 bytes.
  void setRestoreSequence(std::string_view bytes);
  // Writes the restore sequence and puts the keyboard mode back; only the first call acts.
  void restore();

  // A descriptor that becomes readable when a signal has come during a wait.
  int signalFd() const;
  // Around a blocking wait that watches signalFd: a signal then ends the wait instead of the
  // process.
  void beginWait();
  void endWait();
  // The signal that came during a wait, or 0.
  int pendingSignal() const;
  // True once after the terminal has changed its size; empties signalFd.
  bool takeResize();
};

}  // namespace frontends
