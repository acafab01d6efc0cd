// A file of 16-bit little-endian words, read word by word.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dos {

class ByteReader;
class FileSystem;

class WordFile {
 public:
  WordFile();
  ~WordFile();
  // Opens read-only; returns the DOS result code (0, 2, 3, 5).
  int open(const FileSystem& fs, std::string_view dosPath);
  void openMemory(std::string content);
  void close();
  bool isOpen() const { return in_ != nullptr; }
  // The next word; past the end 0 and the result code 100.
  std::uint16_t readWord();
  // The code of the first error since the last call, then 0.
  int ioResult();

 private:
  std::unique_ptr<ByteReader> in_;
  int error_ = 0;
};

}  // namespace dos
