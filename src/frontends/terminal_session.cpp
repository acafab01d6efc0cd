/*
 * Switches a terminal to raw input and puts its old mode back, with a closing byte sequence, when
 * the session ends or when a handled signal or std::terminate ends the process. The handlers and
 * the session's methods share one file-wide state, since a handler gets nothing but a signal
 * number. Handlers set flags in it and write a byte to a pipe, which wakes a wait that watches the
 * read end; the take methods then collect the flags. The constructor resets this state, so a
 * second session must not start before the first is destroyed.
 */
#include "frontends/terminal_session.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>

namespace frontends {

namespace {

// What the signal handlers need; they cannot reach an object. Reset by each session.
struct SessionState {
  bool active = false;
  int inFd = -1, outFd = -1;
  bool haveTermios = false;
  termios original{};
  char restore[256]{};
  volatile std::sig_atomic_t restoreLength = 0;
  volatile std::sig_atomic_t restored = 0;
  volatile std::sig_atomic_t waiting = 0;
  volatile std::sig_atomic_t pendingSignal = 0;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t resumed = 0;
  termios raw{};
  int pipe[2] = {-1, -1};
  std::terminate_handler previousTerminate = nullptr;
};

SessionState state;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                 SIGABRT, SIGTRAP, SIGSYS, SIGXCPU};
struct sigaction previousEnding[std::size(kEndingSignals)];
struct sigaction previousFatal[std::size(kFatalSignals)];
struct sigaction previousResize, previousSuspend, previousPipe;

// Where the crash handlers run: a stack overflow leaves no room on the program's own.
alignas(16) char crashStack[1 << 16];
stack_t previousStack;

void writeAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Async-signal-safe.
void restoreNow() {
  if (state.restored) return;
  // Set before the write, so a handler that interrupts it does not send the sequence a second
  // time.
  state.restored = 1;
  writeAll(state.outFd, state.restore, static_cast<std::size_t>(state.restoreLength));
  if (state.haveTermios) ::tcsetattr(state.inFd, TCSANOW, &state.original);
}

// During a wait the signal is only noted and the pipe wakes the waiter, which can then end the
// program in order. At other times the process exits here with the shell's code for a signal, such
// as 128 + 2 = 130 for SIGINT.
void onEndingSignal(int sig) {
  const int savedErrno = errno;
  if (state.waiting) {
    state.pendingSignal = sig;
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(state.pipe[1], &byte, 1);
    errno = savedErrno;
    return;
  }
  restoreNow();
  ::_exit(128 + sig);
}

void onResize(int) {
  const int savedErrno = errno;
  state.resized = 1;
  const char byte = 1;
  [[maybe_unused]] auto n = ::write(state.pipe[1], &byte, 1);
  errno = savedErrno;
}

void install(int sig, void (*handler)(int), int flags, struct sigaction* previous);

void onSuspend(int) {
  const int savedErrno = errno;
  const bool shown = !state.restored;
  if (shown) {
    // restoreNow would set restored, and the real end would then leave the terminal raw; so its
    // two steps are repeated here without the flag.
    writeAll(state.outFd, state.restore, static_cast<std::size_t>(state.restoreLength));
    if (state.haveTermios) ::tcsetattr(state.inFd, TCSANOW, &state.original);
  }
  // Stop for real, as the terminal asked; this returns once the shell continues the program.
  ::signal(SIGTSTP, SIG_DFL);
  // SIGTSTP is blocked while its own handler runs; without this the raise would stay pending and
  // the program would not stop here.
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  ::raise(SIGTSTP);
  // No previous action is asked for, so the one the constructor saved stays for the destructor.
  install(SIGTSTP, onSuspend, SA_RESTART, nullptr);
  if (shown) {
    if (state.haveTermios) ::tcsetattr(state.inFd, TCSANOW, &state.raw);
    // The shell has written over the screen: the display draws it all again.
    state.resumed = 1;
    state.resized = 1;
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(state.pipe[1], &byte, 1);
  }
  errno = savedErrno;
}

void onFatalSignal(int sig) {
  restoreNow();
  // SA_RESETHAND has put the default action back; the signal is taken once this returns.
  ::raise(sig);
}

void onTerminate() {
  restoreNow();
  if (state.previousTerminate) state.previousTerminate();
  std::abort();
}

void install(int sig, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(sig, &action, previous);
}

}  // namespace

TerminalSession::TerminalSession(int inFd, int outFd) {
  // Filled in before the handlers are installed, as they read it.
  state = SessionState{};
  state.active = true;
  state.inFd = inFd;
  state.outFd = outFd;
  if (::pipe(state.pipe) == 0) {
    // Non-blocking, so a handler never hangs on a full pipe and takeResize's read loop ends once
    // the pipe is empty.
    for (int fd : state.pipe) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  if (::isatty(inFd) && ::tcgetattr(inFd, &state.original) == 0) {
    termios raw = state.original;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_lflag |= ISIG;  // Ctrl+C stays a signal, so it works while the program computes
    // Enter then arrives as 13, not 10, and Ctrl+S and Ctrl+Q come through as keys instead of
    // halting output.
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Ctrl+Z stays the terminal's suspend: the handler gives the terminal back first.
    state.raw = raw;
    if (::tcsetattr(inFd, TCSANOW, &raw) == 0) state.haveTermios = true;
  }
  stack_t crash{};
  crash.ss_sp = crashStack;
  crash.ss_size = sizeof crashStack;
  ::sigaltstack(&crash, &previousStack);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    install(kEndingSignals[i], onEndingSignal, 0, &previousEnding[i]);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
    install(kFatalSignals[i], onFatalSignal, SA_RESETHAND | SA_ONSTACK, &previousFatal[i]);
  install(SIGWINCH, onResize, SA_RESTART, &previousResize);
  install(SIGTSTP, onSuspend, SA_RESTART, &previousSuspend);
  // A closed output is a failed write that the display reports, not a silent death.
  install(SIGPIPE, SIG_IGN, 0, &previousPipe);
  state.previousTerminate = std::set_terminate(onTerminate);
}

TerminalSession::~TerminalSession() {
  // The order matters: restore needs the state, and the pipe closes only after the handlers that
  // write to it are gone.
  restore();
  std::set_terminate(state.previousTerminate);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    ::sigaction(kEndingSignals[i], &previousEnding[i], nullptr);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
    ::sigaction(kFatalSignals[i], &previousFatal[i], nullptr);
  ::sigaction(SIGWINCH, &previousResize, nullptr);
  ::sigaction(SIGTSTP, &previousSuspend, nullptr);
  ::sigaction(SIGPIPE, &previousPipe, nullptr);
  ::sigaltstack(&previousStack, nullptr);
  for (int fd : state.pipe)
    if (fd >= 0) ::close(fd);
  state = SessionState{};
}

void TerminalSession::setRestoreSequence(std::string_view bytes) {
  // Signals must not see half a sequence.
  sigset_t all, old;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &old);
  // Longer input is cut to the buffer; the length is kept, so no end mark is needed.
  const std::size_t length = std::min(bytes.size(), sizeof state.restore);
  std::memcpy(state.restore, bytes.data(), length);
  state.restoreLength = static_cast<std::sig_atomic_t>(length);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void TerminalSession::restore() {
  restoreNow();
}

int TerminalSession::signalFd() const {
  return state.pipe[0];
}

// A signal between this call and the wait itself is not lost: its byte is already in the pipe, so
// the wait returns at once.
void TerminalSession::beginWait() {
  state.waiting = 1;
}
void TerminalSession::endWait() {
  state.waiting = 0;
}
// Stays set until the session ends, even after takeResize has emptied the pipe.
int TerminalSession::pendingSignal() const {
  return state.pendingSignal;
}

bool TerminalSession::takeResumed() {
  if (!state.resumed) return false;
  state.resumed = 0;
  return true;
}

bool TerminalSession::takeResize() {
  char bytes[64];
  // Emptied before the flag is looked at: a resize that comes after the reading leaves its byte,
  // so the next wait wakes at once.
  while (::read(state.pipe[0], bytes, sizeof bytes) > 0) {
  }
  if (!state.resized) return false;
  state.resized = 0;
  return true;
}

}  // namespace frontends
