/*
 * Opens a disk file, a descriptor or bytes in memory behind one owned reader, whose absence means
 * closed, and clears the kept error on each opening.
 */
#include "platform/input_file.h"

#include "platform/byte_reader.h"
#include "platform/dos_path.h"

namespace dos {

// Defined here because unique_ptr needs the complete ByteReader to destroy it.
InputFile::InputFile() = default;
InputFile::~InputFile() = default;
InputFile::InputFile(InputFile&&) noexcept = default;
InputFile& InputFile::operator=(InputFile&&) noexcept = default;

int InputFile::open(const FileSystem& fs, std::string_view dosPath) {
  return openHost(fs.hostPath(dosPath));
}

int InputFile::openHost(const std::string& hostPath) {
  close();
  int fd = -1;
  const int result = FileSystem::openHostForReading(hostPath, fd);
  if (result == kOk) in_ = std::make_unique<ByteReader>(fd);
  // A failed open is only returned, not kept for ioResult.
  error_ = 0;
  return result;
}

void InputFile::openMemory(std::string content) {
  in_ = std::make_unique<ByteReader>(std::move(content));
  error_ = 0;
}

void InputFile::openDescriptor(int fd) {
  in_ = std::make_unique<ByteReader>(fd);
  error_ = 0;
}

void InputFile::close() {
  in_.reset();
}

int InputFile::ioResult() {
  const int e = error_;
  error_ = 0;
  return e;
}

}  // namespace dos
