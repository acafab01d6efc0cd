#include "support/pipe_writer.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

namespace testing_support {

PipeWriter::PipeWriter(std::string bytes) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  read_ = ends[0];
  writer_ = std::thread([fd = ends[1], bytes = std::move(bytes)] {
    // A reader that stops early closes its end: the write then fails rather than raising a
    // signal that would end the tests.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::mt19937 rng(static_cast<unsigned>(bytes.size()));
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t piece = std::min<std::size_t>(bytes.size() - at, 1 + rng() % 100000);
      const ssize_t n = ::write(fd, bytes.data() + at, piece);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
}

PipeWriter::~PipeWriter() {
  if (read_ >= 0) ::close(read_);
  if (writer_.joinable()) writer_.join();
}

int PipeWriter::readEnd() {
  const int fd = read_;
  read_ = -1;
  return fd;
}

}  // namespace testing_support
