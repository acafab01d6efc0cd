#include "platform/word_file.h"

#include "platform/byte_reader.h"
#include "platform/dos_path.h"

namespace dos {

WordFile::WordFile() = default;
WordFile::~WordFile() = default;

int WordFile::open(const FileSystem& fs, std::string_view dosPath) {
  close();
  int fd = -1;
  const int result = fs.openForReading(dosPath, fd);
  if (result == kOk) in_ = std::make_unique<ByteReader>(fd);
  error_ = 0;
  return result;
}

void WordFile::openMemory(std::string content) {
  in_ = std::make_unique<ByteReader>(std::move(content));
  error_ = 0;
}

void WordFile::close() {
  in_.reset();
}

std::uint16_t WordFile::readWord() {
  if (!in_) {
    if (error_ == 0) error_ = kFileNotOpen;
    return 0;
  }
  const int lo = in_->get();
  const int hi = lo >= 0 ? in_->get() : -1;
  if (hi < 0) {
    if (error_ == 0) error_ = kReadPastEnd;
    return 0;
  }
  return static_cast<std::uint16_t>(lo | (hi << 8));
}

int WordFile::ioResult() {
  const int e = error_;
  error_ = 0;
  return e;
}

}  // namespace dos
