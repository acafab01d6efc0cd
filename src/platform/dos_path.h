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
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kNoMoreFiles = 18,
  kReadPastEnd = 100,
  kFileNotOpen = 103,
  kInvalidNumber = 106
};

// A host file name (UTF-8 bytes) in code page 866: invalid UTF-8 and characters the code
// page lacks become "?"; control characters stay the bytes they are.
std::string dosNameOf(std::string_view hostName);
// A code page 866 name as the host spells it (UTF-8); control bytes stay as they are.
std::string hostNameOf(std::string_view dosName);
// The order of names in listings: without regard to case, then exactly (code page 866).
bool dosNameLess(std::string_view a, std::string_view b);

// The folder that relative DOS paths start from, and the translation to host paths.
class FileSystem {
 public:
  explicit FileSystem(std::string currentDirectory = ".");
  const std::string& currentDirectory() const { return current_; }
  // "DATA\run1.dat" to a host path below the current directory. "/" separates folders too;
  // a leading separator starts at the host root; a drive letter ("C:") is dropped; the path
  // ends at a NUL byte, as a DOS path does. A name that does not exist exactly is matched
  // without regard to case (ASCII and Cyrillic) against its folder's entries, the first of
  // them in listing order when several differ only by case. A trailing separator is kept.
  std::string hostPath(std::string_view dosPath) const;
  // Opens a regular file read-only; returns the DOS result code and the descriptor in fd
  // (-1 on failure): 2 the file is missing, 3 a folder on the way is missing or is not a
  // folder, 5 no permission, or not a regular file (a directory, a device, a pipe).
  int openForReading(std::string_view dosPath, int& fd) const;
  // The same for a host path as it stands (a name taken from a listing opens exactly that
  // entry, whatever DOS would make of its spelling).
  static int openHostForReading(const std::string& hostPath, int& fd);
  // The host path as an absolute path, for messages that tell a person where to look.
  std::string absoluteHostPath(std::string_view dosPath) const;

 private:
  std::string current_;
};

}  // namespace dos
