/*
 * Runs a terminal session and its host on pipes instead of a terminal, so a test can feed input
 * and read back the output. Signals are raised in the test process itself, and the host's next
 * call answers them with a stop or a redraw.
 */
#include "frontends/terminal_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "frontends/terminal_host.h"
#include "platform/run_time_stop.h"

namespace {

// Declared before the session in each test, so the descriptors close only after the session has
// ended.
struct Pipes {
  int in[2], out[2];
  Pipes() {
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  }
  ~Pipes() {
    for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
  }
  // The read end does not block: with nothing written, read fails and the result is empty.
  std::string written() {
    char buffer[256];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
  }
};

TEST(TerminalSession, RestoresOnceWithTheLastSequence) {
  Pipes p;
  {
    frontends::TerminalSession session(p.in[0], p.out[1]);
    session.setRestoreSequence("first");
    session.setRestoreSequence("\x1b[26;1H");
    session.restore();
    session.restore();
    // This also drains the pipe, so the check after the block sees only what the destructor
    // writes.
    EXPECT_EQ(p.written(), "\x1b[26;1H");
  }
  EXPECT_EQ(p.written(), "");  // the end of the session does not restore again
}

TEST(TerminalSession, SignalDuringAWaitEndsItWithARunTimeStop) {
  Pipes p;
  frontends::TerminalSession session(p.in[0], p.out[1]);
  frontends::TerminalHost host(p.in[0], &session);
  session.beginWait();
  std::raise(SIGINT);  // while waiting: noted, not the end of the process
  session.endWait();
  EXPECT_EQ(session.pendingSignal(), SIGINT);
  try {
    host.nextKey();
    ADD_FAILURE() << "no stop";
  } catch (const dos::RunTimeStop& stop) {
    // 128 plus the signal's number: SIGINT is 2.
    EXPECT_EQ(stop.code(), 130);
    EXPECT_FALSE(stop.isRuntimeError());
    EXPECT_EQ(stop.line(), "interrupted (Ctrl+C)");
  }
  EXPECT_THROW(host.sleepFor(1000), dos::RunTimeStop);  // at once, not after the second
}

TEST(TerminalSession, ResizeDuringAWaitRedraws) {
  Pipes p;
  frontends::TerminalSession session(p.in[0], p.out[1]);
  frontends::TerminalHost host(p.in[0], &session);
  int redraws = 0;
  host.onResize([&] { ++redraws; });
  std::raise(SIGWINCH);
  // The byte lets nextKey return after the redraw instead of waiting for input.
  ASSERT_EQ(::write(p.in[1], "x", 1), 1);
  EXPECT_EQ(host.nextKey(), 'x');
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(session.pendingSignal(), 0);
}

}  // namespace
