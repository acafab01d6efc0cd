// What text files and word files share: a read-only file (or bytes in memory) read
// sequentially, with the DOS result code of the first error kept until ioResult().
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace dos {

class ByteReader;
class FileSystem;

class InputFile {
 public:
  InputFile();
  ~InputFile();
  InputFile(InputFile&&) noexcept;
  InputFile& operator=(InputFile&&) noexcept;

  // Opens read-only; returns the DOS result code (0, 2, 3, 5).
  int open(const FileSystem& fs, std::string_view dosPath);
  // Opens a host path as it stands (FileSystem::openHostForReading).
  int openHost(const std::string& hostPath);
  // Reads these bytes instead of a file (tests, fuzzing).
  void openMemory(std::string content);
  // Reads an open descriptor as it comes, a pipe for one (taken over: closed by the file).
  void openDescriptor(int fd);
  void close();
  bool isOpen() const { return in_ != nullptr; }
  // The code of the first error since the last call, then 0.
  int ioResult();

 protected:
  void fail(int code) {
    if (error_ == 0) error_ = code;
  }

  std::unique_ptr<ByteReader> in_;
  int error_ = 0;
};

}  // namespace dos
