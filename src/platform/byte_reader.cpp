#include "platform/byte_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace dos {

namespace {
constexpr std::size_t kBufferSize = 1 << 18;
}

ByteReader::ByteReader(int fd) : fd_(fd), buffer_(kBufferSize) { data_ = buffer_.data(); }

ByteReader::ByteReader(std::string content) : memory_(std::move(content)) {
  data_ = reinterpret_cast<const std::uint8_t*>(memory_.data());
  end_ = memory_.size();
}

ByteReader::~ByteReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool ByteReader::refill() {
  if (fd_ < 0 || failed_) return false;
  linesBefore_ += static_cast<std::uint64_t>(std::count(data_, data_ + end_, '\n'));
  consumedBefore_ += end_;
  pos_ = end_ = 0;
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
  return 1 + linesBefore_ + static_cast<std::uint64_t>(std::count(data_, data_ + pos_, '\n'));
}

}  // namespace dos
