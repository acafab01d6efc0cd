// DOS paths on the host: "\" separates folders, names are matched without regard to case,
// and DOS result codes tell how an open went.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// DOS result codes as the programs show them.
enum DosResult : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kNoMoreFiles = 18,
  kReadPastEnd = 100,
  kInvalidNumber = 106
};

// The folder that relative DOS paths start from, and the translation to host paths.
class FileSystem {
 public:
  explicit FileSystem(std::string currentDirectory = ".");
  const std::string& currentDirectory() const { return current_; }
  // "DATA\run1.dat" to a host path below the current directory; a leading "\" starts at the
  // root; a drive letter ("C:") is dropped. Each name is matched without regard to case
  // (ASCII and Cyrillic) when the exact one does not exist. Names are code page 866 and
  // become UTF-8 on the host.
  std::string hostPath(std::string_view dosPath) const;
  // Opens a file read-only for reading; returns the DOS result code (0, 2, 3, 5) and the
  // descriptor in fd (-1 on failure). A directory cannot be opened as a file (5).
  int openForReading(std::string_view dosPath, int& fd) const;

 private:
  std::string current_;
};

}  // namespace dos
