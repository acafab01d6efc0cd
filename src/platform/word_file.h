// A file of 16-bit little-endian words, read word by word.
#pragma once

#include <cstdint>

#include "platform/input_file.h"

namespace dos {

class WordFile : public InputFile {
 public:
  // The next word; past the end 0 and the result code 100.
  std::uint16_t readWord();
};

}  // namespace dos
