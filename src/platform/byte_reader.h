// Buffered sequential reading of a file descriptor or of bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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
  // The buffered bytes from the position on, refilling when none are left; empty at the end.
  // Scanning them and then skip() is the fast way through long runs.
  std::size_t available() {
    if (pos_ < end_ || refill()) return end_ - pos_;
    return 0;
  }
  const std::uint8_t* current() const { return data_ + pos_; }
  // Takes n of the available bytes.
  void skip(std::size_t n) { pos_ += n; }
  // The same for a scanner that counted the line ends in the n bytes itself (lineEnds, the
  // last byte a CR when endsWithCr), so that lineNumber need not count them again.
  void skip(std::size_t n, std::uint64_t lineEnds, bool endsWithCr) {
    if (countedTo_ == pos_ && n > 0) {
      countedTo_ += n;
      linesCounted_ += lineEnds;
      afterCr_ = endsWithCr;
    }
    pos_ += n;
  }
  // The bytes from the position to the end at once, for scanners of whole files: the file
  // mapped into memory, or the bytes given. False when the file cannot be mapped (then read
  // it through the buffer), or when it is shorter now than what was read of it (then failed()
  // and nothing more is read). afterCr tells whether the byte before the position is a CR.
  bool mapRest(const std::uint8_t*& begin, const std::uint8_t*& end, bool& afterCr);
  // The mapped pages wholly inside [begin, end) given back: read, they come from the file
  // again. Nothing for bytes that are not a mapping of the file. Any thread may call it.
  void releaseMapped(const std::uint8_t* begin, const std::uint8_t* end) const;
  // Takes n bytes from the position on, beyond the buffer too, which hold lineEnds line ends
  // (the last byte a CR when endsWithCr).
  void advance(std::uint64_t n, std::uint64_t lineEnds, bool endsWithCr);
  // True after a read of the file failed (not at its end).
  bool failed() const { return failed_; }
  // The byte before the position is a CR.
  bool afterCr() const { return pos_ > 0 ? data_[pos_ - 1] == '\r' : afterCr_; }
  std::uint64_t position() const { return consumedBefore_ + pos_; }
  // Line number (1-based) of the position: one more than the line ends consumed, where CR LF,
  // a lone CR and a lone LF each end a line. Cheap when asked often: it counts only the bytes
  // consumed since the last call.
  std::uint64_t lineNumber() const;

 private:
  bool refill();

  int fd_ = -1;
  std::vector<std::uint8_t> buffer_;
  const std::uint8_t* data_ = nullptr;
  std::size_t pos_ = 0, end_ = 0;
  std::uint64_t consumedBefore_ = 0;
  // Line ends in the bytes before countedTo_ of this buffer (and in earlier buffers).
  mutable std::uint64_t linesCounted_ = 0;
  mutable std::size_t countedTo_ = 0;
  mutable bool afterCr_ = false;
  bool failed_ = false;
  std::string memory_;
  void* map_ = nullptr;  // the whole file, once mapped
  std::size_t mapSize_ = 0;
};

}  // namespace dos
