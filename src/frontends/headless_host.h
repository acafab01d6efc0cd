// The headless keyboard: every byte of a file descriptor (standard input) is one key; an
// extended key is the byte 0 followed by its code. The end of the input ends the keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/host.h"

namespace frontends {

class ByteKeysHost : public dos::Host {
 public:
  // Reads fd; does not own it.
  explicit ByteKeysHost(int fd) : fd_(fd) {}

  std::optional<std::uint8_t> nextKey() override;
  // True when a byte is buffered or can be read at once (also at the end of the input, where
  // nextKey returns at once with nothing).
  bool keyReady() override;

 private:
  // Reads what is there into the buffer; blocks only when block is true.
  void fill(bool block);

  int fd_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t pos_ = 0, end_ = 0;
  bool ended_ = false;
};

}  // namespace frontends
