// Buffered sequential reading of a file descriptor or of bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class ByteReader {
 public:
  // Takes ownership of fd (closed by the reader).
  explicit ByteReader(int fd);
  explicit ByteReader(std::string content);
  ~ByteReader();
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  // The next byte without taking it; -1 at the end.
  int peek() {
    if (pos_ < end_) return data_[pos_];
    return refill() ? data_[pos_] : -1;
  }
  // The next byte; -1 at the end.
  int get() {
    if (pos_ < end_) return data_[pos_++];
    return refill() ? data_[pos_++] : -1;
  }
  // The bytes buffered at the position, refilling first when none are; empty at the end.
  std::string_view window() {
    if (pos_ >= end_ && !refill()) return {};
    return {reinterpret_cast<const char*>(data_ + pos_), end_ - pos_};
  }
  // Takes n bytes of the window, which hold this many line feeds.
  void advance(std::size_t n, std::uint64_t lineFeeds) {
    if (countedPos_ == pos_) {
      countedPos_ += n;
      countedLines_ += lineFeeds;
    }
    pos_ += n;
  }
  // True after a read of the file failed (not at its end).
  bool failed() const { return failed_; }
  std::uint64_t position() const { return consumedBefore_ + pos_; }
  // Line number (1-based) of the position, counting LF bytes consumed. Counts only the bytes
  // taken since the last call, so asking on every line stays cheap.
  std::uint64_t lineNumber() const;

 private:
  bool refill();

  int fd_ = -1;
  std::vector<std::uint8_t> buffer_;
  const std::uint8_t* data_ = nullptr;
  std::size_t pos_ = 0, end_ = 0;
  std::uint64_t consumedBefore_ = 0;
  std::uint64_t linesBefore_ = 0;
  // Line feeds in the buffer before countedPos_ (a cache of lineNumber).
  mutable std::size_t countedPos_ = 0;
  mutable std::uint64_t countedLines_ = 0;
  bool failed_ = false;
  std::string memory_;
};

}  // namespace dos
