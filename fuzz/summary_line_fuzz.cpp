// A summary line read at once against the same line read one by one: any bytes after a first
// byte that chooses the tokens (seven or four) and the values wanted. Taken at once, the values,
// the place and the line count must be the reads' own; not taken, nothing may be read.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/text_scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int tokens = data[0] & 8 ? 4 : 7;
  const unsigned wanted = data[0] & 7;
  const std::uint8_t* begin = data + 1;
  const std::uint8_t* end = data + size;
  dos::TextScanner quick(begin, end, true), slow(begin, end, true);
  double values[3] = {-1, -2, -3};
  if (!quick.quickSummaryLine(values, tokens, wanted)) {
    fuzz::require(quick.offset() == 0, "nothing read when the line is not taken at once");
    return 0;
  }
  for (int i = 0; i < 19; ++i) slow.readChar();
  double expected[3] = {};
  for (int t = 0; t < tokens; ++t) {
    if (t % 3 == 0) {
      expected[t / 3] = slow.readReal();
    } else {
      slow.readInteger();
    }
    fuzz::require(!slow.takeError(), "a line taken at once reads without error");
  }
  slow.skipLine();
  for (int i = 0; i < tokens / 3 + 1 && i < 3; ++i) {
    if (!(wanted & (1u << i)) && values[i] == -1 - i) continue;  // only checked
    fuzz::require(values[i] == expected[i] && std::signbit(values[i]) == std::signbit(expected[i]),
                  "the values of the reads one by one");
  }
  fuzz::require(quick.offset() == slow.offset(), "the place of the reads one by one");
  fuzz::require(quick.lineEnds() == slow.lineEnds(), "the line count of the reads one by one");
  fuzz::require(quick.afterCr() == slow.afterCr(), "the CR state of the reads one by one");
  return 0;
}
