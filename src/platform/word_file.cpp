/*
 * Builds words from byte pairs, low byte first: 34h then 12h gives 1234h.
 */
#include "platform/word_file.h"

#include "platform/byte_reader.h"
#include "platform/dos_path.h"

namespace dos {

std::uint16_t WordFile::readWord() {
  if (!in_) {
    fail(kFileNotOpen);
    return 0;
  }
  const int lo = in_->get();
  const int hi = lo >= 0 ? in_->get() : -1;
  // A lone last byte is taken but gives no word.
  if (hi < 0) {
    fail(kReadPastEnd);
    return 0;
  }
  return static_cast<std::uint16_t>(lo | (hi << 8));
}

}  // namespace dos
