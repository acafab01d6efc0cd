/*
 * Turns a descriptor's bytes into keys through one buffer, which both nextKey and keyReady refill
 * through fill().
 */
#include "frontends/headless_host.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace frontends {

void ByteKeysHost::fill(bool block) {
  // A refill overwrites the buffer from its start, so it waits until every byte has been taken.
  if (pos_ < end_ || ended_) return;
  if (!block) {
    pollfd p{fd_, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&p, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(n);
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking descriptor has nothing yet: wait for input instead of spinning on read.
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, -1);
      continue;
    }
    ended_ = true;  // the end of the input, or a read error: no more keys either way
    return;
  }
}

std::optional<std::uint8_t> ByteKeysHost::nextKey() {
  fill(true);
  if (pos_ < end_) return buffer_[pos_++];
  return std::nullopt;
}

bool ByteKeysHost::keyReady() {
  fill(false);
  return pos_ < end_ || ended_;
}

}  // namespace frontends
