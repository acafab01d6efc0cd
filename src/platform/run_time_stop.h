// The run-time stop: the one exception of the suite. It carries a DOS error code up to the
// program's main(), which shows "Runtime error NNN" and returns the code as the exit status.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dos {

class RunTimeStop : public std::runtime_error {
 public:
  // A stop with an error code (2 file not found, 100 read past end, 106 bad number, ...).
  explicit RunTimeStop(int code);
  // A stop that ends the program with this status and a plain explanation instead of the
  // "Runtime error" line (keyboard input that has ended, an interrupt).
  RunTimeStop(int status, const std::string& explanation);

  // A file the program needs and could not open: its name, the folder it looked in, and why.
  struct UnusableFile {
    enum class Problem { Missing, Folder, NotRegular, NotReadable };
    std::string name, folder;
    Problem problem = Problem::Missing;
  };
  // A "Runtime error" stop for such a file: the launcher also tells a person, on standard
  // error, which file it was, where it was looked for, what is wrong and what to do.
  RunTimeStop(int code, UnusableFile file);

  int code() const { return code_; }
  const std::optional<UnusableFile>& unusableFile() const { return unusable_; }
  // True for the "Runtime error NNN" kind of stop.
  bool isRuntimeError() const { return runtimeError_; }
  // "Runtime error 002", or the explanation.
  std::string line() const { return what(); }

 private:
  int code_;
  bool runtimeError_;
  std::optional<UnusableFile> unusable_;
};

[[noreturn]] void runTimeStop(int code);

class FileSystem;
// The stop for a failed open of a file the program cannot go on without: with the code of a
// missing file or folder (2, 3), or of one that cannot be read (5: a folder, a pipe or device,
// no permission), it names the file, the folder it was looked for in and the problem.
[[noreturn]] void runTimeStopOpening(int code, const FileSystem& files, std::string_view dosPath);

}  // namespace dos
