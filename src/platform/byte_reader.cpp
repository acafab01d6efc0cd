#include "platform/byte_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dos {

namespace {
constexpr std::size_t kBufferSize = 1 << 18;

// The LF bytes in [p, end), eight at a time.
std::uint64_t countLineFeeds(const std::uint8_t* p, const std::uint8_t* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7f7f7f7f7f7f7f7full;
  std::uint64_t n = 0;
  for (; end - p >= 8; p += 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    const std::uint64_t x = w ^ (kOnes * '\n');  // LF bytes become zero
    const std::uint64_t nonZero = ((x & kLow7) + kLow7) | x;
    n += (((~nonZero & ~kLow7) >> 7) * kOnes) >> 56;  // one bit per LF, summed
  }
  for (; p < end; ++p) n += *p == '\n';
  return n;
}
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
  linesBefore_ += countedLines_ + countLineFeeds(data_ + countedPos_, data_ + end_);
  countedPos_ = 0;
  countedLines_ = 0;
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
  countedLines_ += countLineFeeds(data_ + countedPos_, data_ + pos_);
  countedPos_ = pos_;
  return 1 + linesBefore_ + countedLines_;
}

}  // namespace dos
