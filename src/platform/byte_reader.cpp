#include "platform/byte_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dos {

namespace {
constexpr std::size_t kBufferSize = 1 << 18;

// Line ends in [begin, end): every CR, and every LF that does not follow a CR. afterCr tells
// whether the byte before begin was a CR, and is left telling it for the byte before end.
std::uint64_t countLineEnds(const std::uint8_t* begin, const std::uint8_t* end, bool& afterCr) {
  if (begin == end) return 0;
  auto n = static_cast<std::uint64_t>(std::count(begin, end, '\n'));
  if (afterCr && *begin == '\n') --n;
  for (const std::uint8_t* p = begin;; ++p) {
    p = static_cast<const std::uint8_t*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
    if (p == nullptr) break;
    if (p + 1 == end || p[1] != '\n') ++n;  // a CR LF pair was counted at its LF
  }
  afterCr = end[-1] == '\r';
  return n;
}
}  // namespace

ByteReader::ByteReader(int fd) : fd_(fd), buffer_(kBufferSize) {
  data_ = buffer_.data();
}

ByteReader::ByteReader(std::string content) : memory_(std::move(content)) {
  data_ = reinterpret_cast<const std::uint8_t*>(memory_.data());
  end_ = memory_.size();
}

ByteReader::~ByteReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool ByteReader::refill() {
  if (fd_ < 0 || failed_) return false;
  linesCounted_ += countLineEnds(data_ + countedTo_, data_ + end_, afterCr_);
  consumedBefore_ += end_;
  pos_ = end_ = countedTo_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) return false;
    if (errno != EINTR) {
      failed_ = true;
      return false;
    }
  }
}

std::uint64_t ByteReader::lineNumber() const {
  linesCounted_ += countLineEnds(data_ + countedTo_, data_ + pos_, afterCr_);
  countedTo_ = pos_;
  return 1 + linesCounted_;
}

}  // namespace dos
