// The terminal for the time of a run: a raw keyboard (no echo, keys one by one), and the way
// back on every end: a normal one, a run-time stop, Ctrl+C, Ctrl+\, SIGTERM, SIGHUP, or a
// crash (SIGSEGV, SIGABRT, ...). Signals that come while the program waits for a key or sleeps
// end it through a run-time stop (so the exit is recorded); at any other moment they end it at
// once. Ctrl+Z gives the terminal back and suspends; on `fg` raw mode returns and the display
// is asked to draw everything again. SIGPIPE is ignored: a closed output is a failed write.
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
  // True once after the terminal has changed its size (or the program was continued after
  // Ctrl+Z); empties signalFd.
  bool takeResize();
  // True once after the program was continued after Ctrl+Z: the terminal shows something else.
  bool takeResumed();
};

}  // namespace frontends
