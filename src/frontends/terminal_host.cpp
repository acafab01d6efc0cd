/*
 * Turns terminal input into a queue of PC key bytes and does the machine's waiting. Waits go
 * through one poll loop that also watches the session's signals and resizes; a signal leaves it as
 * a run-time stop. Bytes read pass through the key parser into the queue, which the key calls then
 * empty. The device attributes question reads the terminal by itself and hands what is not the
 * answer to the same parser.
 */
#include "frontends/terminal_host.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

#include "frontends/terminal_session.h"
#include "platform/keyboard.h"
#include "platform/run_time_stop.h"

namespace frontends {

namespace {

// The exit status is 128 plus the signal number, as shells report it: SIGINT is 2 and gives 130,
// SIGQUIT is 3 and gives 131.
[[noreturn]] void interrupted(int sig) {
  const char* what = sig == SIGINT    ? "interrupted (Ctrl+C)"
                     : sig == SIGQUIT ? "quit (Ctrl+\\)"
                     : sig == SIGHUP  ? "the terminal hung up"
                                      : "terminated";
  throw dos::RunTimeStop(128 + sig, what);
}

}  // namespace

TerminalHost::Wait TerminalHost::waitForInput(int timeoutMs, bool watchInput) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  // poll skips an entry whose descriptor is negative and leaves its revents 0, so unwatched input
  // or a null session needs no case of its own.
  pollfd fds[2] = {{watchInput ? fd_ : -1, POLLIN, 0},
                   {session_ ? session_->signalFd() : -1, POLLIN, 0}};
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      // Worked out anew on each pass, so a resize or an interrupted poll does not make the whole
      // wait longer.
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    if (session_) session_->beginWait();
    // A signal noted before the wait must end the program here, or poll could block with no limit.
    // endWait comes before the throw to keep the calls paired.
    if (session_ && session_->pendingSignal()) {
      session_->endWait();
      interrupted(session_->pendingSignal());
    }
    const int ready = ::poll(fds, 2, wait);
    if (session_) {
      session_->endWait();
      if (session_->pendingSignal()) interrupted(session_->pendingSignal());
    }
    // A resize alone does not end the wait: after the redraw the loop goes on with the time left.
    if (ready > 0 && session_ && fds[1].revents != 0 && session_->takeResize() && redraw_)
      redraw_();
    if (ready > 0 && fds[0].revents != 0) return Wait::Readable;
    if (ready == 0) return Wait::TimedOut;
    if (ready < 0 && errno != EINTR) return Wait::Readable;  // let the read report the trouble
    if (timeoutMs >= 0 && Clock::now() >= deadline) return Wait::TimedOut;
  }
}

bool TerminalHost::readSome() {
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      parser_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), keys_);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    // Nothing to read just now is not the end of the input, so the callers may wait again.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // Settles a held ESC or partial sequence before the end is marked, so a last Esc is not lost.
    parser_.timeout(keys_);
    ended_ = true;
    return false;
  }
}

void TerminalHost::takeAvailable() {
  while (!ended_ && waitForInput(0, true) == Wait::Readable) {
    if (!readSome()) return;
  }
  // An escape sequence arrives in one piece, but give its rest a moment.
  while (!ended_ && parser_.waiting()) {
    if (waitForInput(kEscapeTimeoutMs, true) == Wait::TimedOut) {
      parser_.timeout(keys_);
      return;
    }
    readSome();
  }
}

std::optional<std::string> TerminalHost::askDeviceAttributes(int outFd, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  static constexpr char kQuery[] = "\x1b[c";
  std::size_t sent = 0;
  while (sent < sizeof kQuery - 1) {
    const ssize_t n = ::write(outFd, kQuery + sent, sizeof kQuery - 1 - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    sent += static_cast<std::size_t>(n);
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string got;
  std::optional<std::string> answer;
  while (!answer) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd fd{fd_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the end of the input: nextKey finds it again
    got.append(buffer, static_cast<std::size_t>(n));
    const std::size_t start = got.find("\x1b[?");
    if (start == std::string::npos) continue;
    // For ESC [ ? 62;4 c at the start of got, end is 7, the index of the c: the answer is "62;4"
    // and eight bytes are erased. Keys typed before or after it stay in got.
    const std::size_t end = got.find_first_not_of("0123456789;", start + 3);
    if (end == std::string::npos) continue;  // the rest is still to come
    if (got[end] == 'c') answer = got.substr(start + 3, end - start - 3);
    // Something else that starts alike is left to the key parser.
    if (answer)
      got.erase(start, end + 1 - start);
    else
      break;
  }
  // A late or partial answer is harmless: the key parser drops unknown sequences.
  parser_.feed(got, keys_);
  return answer;
}

void TerminalHost::dropTypedAhead() {
  if (!dropTypedAhead_) return;
  // Cleared first so that later reads keep their keys. Both places are emptied: the queue here
  // and, for a terminal, the bytes the system still holds; piped input is not flushed.
  dropTypedAhead_ = false;
  keys_.clear();
  if (::isatty(fd_) == 1) ::tcflush(fd_, TCIFLUSH);
}

std::optional<std::uint8_t> TerminalHost::nextKey() {
  dropTypedAhead();
  // A read may yield no key, as with an unknown sequence, hence the loop. Keys still queued at the
  // end of the input are handed out before nullopt. An arrow takes two calls: 0, then its scan
  // code.
  while (keys_.empty() && !ended_) {
    waitForInput(-1, true);
    readSome();
    takeAvailable();
  }
  if (keys_.empty()) return std::nullopt;
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

bool TerminalHost::keyReady() {
  dropTypedAhead();
  if (keys_.empty() && !ended_) takeAvailable();
  // The end of the input counts as ready, so a caller that polls goes on to nextKey and learns of
  // it there.
  return !keys_.empty() || ended_;
}

void TerminalHost::sleepFor(int ms) {
  if (ms <= 0) return;
  waitForInput(ms, false);
}

void TerminalHost::lookForTakeOver() {
  // With a, F9, b queued as 97, 0, kF9, 98, the first three bytes go and 98 stays for the program.
  // Stepping by whole pairs keeps a scan code from being taken for a key of its own.
  for (std::size_t i = 0; i + 1 < keys_.size(); ++i) {
    if (keys_[i] != dos::keys::kExtended) continue;
    if (keys_[i + 1] == dos::keys::kF9) {
      keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(i + 2));
      takeOver_ = true;
      dropTypedAhead_ = false;
      return;
    }
    ++i;  // the scan code of another extended key
  }
  keys_.clear();
}

bool TerminalHost::takeOverRequested() {
  if (!takeOver_ && dropTypedAhead_) {
    takeAvailable();
    lookForTakeOver();
  }
  return takeOver_;
}

void TerminalHost::sleepUntilTakeOver(int ms) {
  using Clock = std::chrono::steady_clock;
  // Once the keyboard is read, there is nothing to take over.
  if (!dropTypedAhead_) return sleepFor(ms);
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  // The condition itself reads and drops the keys that woke the wait; otherwise poll would return
  // at once on the same bytes. Other keys do not shorten the sleep, since the end time is fixed.
  while (!takeOverRequested()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return;
    // At the end of the input there is nothing to watch but the time.
    if (waitForInput(static_cast<int>(left), !ended_) == Wait::TimedOut) return;
  }
}

}  // namespace frontends
