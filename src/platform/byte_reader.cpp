/*
 * Serves bytes from a descriptor through a 256 KiB buffer, or from a string in memory, which a
 * negative fd_ marks. The position is consumedBefore_ plus pos_, and line ends are counted lazily
 * up to countedTo_, so whatever discards buffered bytes must settle the count first. Whole-file
 * scanners take the remaining bytes from mapRest and then call advance to move the position past
 * what they used.
 */
#include "platform/byte_reader.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/line_ends.h"

namespace dos {

namespace {
constexpr std::size_t kBufferSize = 1 << 18;

}  // namespace

ByteReader::ByteReader(int fd) : fd_(fd), buffer_(kBufferSize) {
  data_ = buffer_.data();
}

ByteReader::ByteReader(std::string content) : memory_(std::move(content)) {
  data_ = reinterpret_cast<const std::uint8_t*>(memory_.data());
  end_ = memory_.size();
}

ByteReader::~ByteReader() {
  if (map_) ::munmap(map_, mapSize_);
  if (fd_ >= 0) ::close(fd_);
}

bool ByteReader::mapRest(const std::uint8_t*& begin, const std::uint8_t*& end, bool& afterCr) {
  if (fd_ < 0) {
    begin = data_ + pos_;
    end = data_ + end_;
    afterCr = pos_ > 0 && data_[pos_ - 1] == '\r';
    return true;
  }
  if (failed_) return false;
  // Mapped again when the file has grown since (a run still being written).
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<std::uint64_t>(st.st_size) < consumedBefore_ + end_) {
    // Cut shorter than what was read of it (another program cut it): the bytes left in the
    // buffer are of a file that is no more, and reading stops with an error.
    lineNumber();
    // The leftover bytes are marked as counted without being counted, so lineNumber keeps naming
    // the line where reading really stopped.
    pos_ = countedTo_ = end_;
    failed_ = true;
    return false;
  }
  if (st.st_size == 0) return false;
  // A changed size replaces the mapping, so pointers from an earlier call are then no longer
  // valid.
  if (!map_ || static_cast<std::size_t>(st.st_size) != mapSize_) {
    if (map_) ::munmap(map_, mapSize_);
    map_ = nullptr;
    void* m = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (m == MAP_FAILED) return false;
    map_ = m;
    mapSize_ = static_cast<std::size_t>(st.st_size);
  }
  const auto* bytes = static_cast<const std::uint8_t*>(map_);
  const std::uint64_t at = position();
  if (at > mapSize_) return false;
  begin = bytes + at;
  end = bytes + mapSize_;
  afterCr = at > 0 && bytes[at - 1] == '\r';
  return true;
}

void ByteReader::releaseMapped(const std::uint8_t* begin, const std::uint8_t* end) const {
  if (!map_) return;
  // The mapping starts on a page: offsets into it round to whole pages.
  auto* const base = static_cast<std::uint8_t*>(map_);
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t from = begin > base ? static_cast<std::size_t>(begin - base) : 0;
  const std::size_t to =
      end > base ? std::min(static_cast<std::size_t>(end - base), mapSize_) : std::size_t{0};
  // The start rounds up and the end down, to spare pages shared with neighbouring bytes: with
  // 4096-byte pages, 5000 to 13000 releases only 8192 to 12288.
  const std::size_t a = (from + page - 1) / page * page, b = to / page * page;
  if (a < b) ::madvise(base + a, b - a, MADV_DONTNEED);
}

void ByteReader::advance(std::uint64_t n, std::uint64_t lineEnds, bool endsWithCr) {
  lineNumber();  // counts up to the position
  if (n == 0) return;
  linesCounted_ += lineEnds;
  afterCr_ = endsWithCr;
  if (n <= end_ - pos_ || fd_ < 0) {
    pos_ += static_cast<std::size_t>(std::min<std::uint64_t>(n, end_ - pos_));
    countedTo_ = pos_;
    return;
  }
  const std::uint64_t to = position() + n;
  // The descriptor stands at the end of the buffered bytes, not at the position, so the seek is
  // absolute.
  if (::lseek(fd_, static_cast<off_t>(to), SEEK_SET) < 0) failed_ = true;
  consumedBefore_ = to;
  pos_ = end_ = countedTo_ = 0;
}

bool ByteReader::refill() {
  if (fd_ < 0 || failed_) return false;
  // Counted before the read overwrites the buffer; afterCr_ carries a final CR over, so a CR LF
  // split between two buffers ends one line.
  linesCounted_ += countLineEnds(data_ + countedTo_, data_ + end_, afterCr_);
  consumedBefore_ += end_;
  pos_ = end_ = countedTo_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    // The end of the file is not a failure: failed_ stays false, and a later call reads again and
    // can find bytes appended since.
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
