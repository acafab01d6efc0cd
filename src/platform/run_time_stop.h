// The run-time stop: the one exception of the suite. It carries a DOS error code up to the
// program's main(), which shows "Runtime error NNN" and returns the code as the exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace dos {

class RunTimeStop : public std::runtime_error {
 public:
  // A stop with an error code (2 file not found, 100 read past end, 106 bad number, ...).
  explicit RunTimeStop(int code);
  // A stop that ends the program with this status and a plain explanation instead of the
  // "Runtime error" line (keyboard input that has ended, an interrupt).
  RunTimeStop(int status, const std::string& explanation);

  int code() const { return code_; }
  // True for the "Runtime error NNN" kind of stop.
  bool isRuntimeError() const { return runtimeError_; }
  // "Runtime error 002", or the explanation.
  std::string line() const { return what(); }

 private:
  int code_;
  bool runtimeError_;
};

[[noreturn]] void runTimeStop(int code);

}  // namespace dos
