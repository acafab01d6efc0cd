// Bytes that come through a pipe, written by another thread in pieces of random size, as a
// reader of something that cannot be mapped sees them.
#pragma once

#include <string>
#include <thread>

namespace testing_support {

class PipeWriter {
 public:
  explicit PipeWriter(std::string bytes);
  // Joins the writer (which stops early when the reader has closed its end).
  ~PipeWriter();
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;

  // The read end, taken over by the caller (closed by it).
  int readEnd();

 private:
  int read_ = -1;
  std::thread writer_;
};

}  // namespace testing_support
