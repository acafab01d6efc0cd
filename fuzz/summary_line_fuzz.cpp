// Summary lines read at once against the same lines read one by one: any bytes after a first
// byte that chooses the tokens (seven or four), the values wanted and whether they go in
// order or to places of a row. The lines are read in a
// row by one reader, so that a line may be read in the layout of the one before it. Taken at
// once, the values, the place and the line count must be the reads' own; not taken, nothing
// may be read, and both read the line one by one.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/text_scanner.h"

namespace {

// The label, the tokens (the reals into values) and the rest of the line, one by one; false
// when a token did not parse.
bool readOneByOne(dos::TextScanner& s, int tokens, double (&values)[3]) {
  for (int i = 0; i < 19; ++i) s.readChar();
  bool parsed = true;
  for (int t = 0; t < tokens; ++t) {
    if (t % 3 == 0) {
      values[t / 3] = s.readReal();
    } else {
      s.readInteger();
    }
    parsed = !s.takeError() && parsed;
  }
  s.skipLine();
  return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int tokens = data[0] & 8 ? 4 : 7;
  const unsigned wanted = data[0] & 7;
  const std::uint8_t* begin = data + 1;
  const std::uint8_t* end = data + size;
  dos::TextScanner quick(begin, end, true), slow(begin, end, true);
  // A line each round, from the character after its code.
  for (int line = 0; line < 64 && !slow.eof(); ++line) {
    quick.readChar();
    slow.readChar();
    if (slow.eof()) break;
    const std::uint64_t at = quick.offset();
    double values[3] = {-1, -2, -3}, expected[3] = {};
    // Now and then the reals go to places of a row rather than in order.
    double row[11] = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11};
    static constexpr std::uint8_t kSlots[3] = {4, 9, 2};
    const bool toRow = tokens == 7 && (data[0] & 16) != 0;
    const bool taken = toRow ? quick.quickSummaryLine(row, kSlots, wanted)
                             : quick.quickSummaryLine(values, tokens, wanted);
    if (toRow) {
      // A real not wanted and left as it was reads as one left in values.
      for (int i = 0; i < 3; ++i) {
        const bool left = !(wanted & (1u << i)) && row[kSlots[i]] == -1 - kSlots[i];
        values[i] = left ? -1 - i : row[kSlots[i]];
      }
      for (int i = 0; i < 11; ++i)
        fuzz::require(i == 4 || i == 9 || i == 2 || row[i] == -1 - i, "only the reals' places");
    }
    if (!taken) {
      fuzz::require(quick.offset() == at, "nothing read when the line is not taken at once");
      readOneByOne(quick, tokens, values);
      readOneByOne(slow, tokens, expected);
      fuzz::require(quick.offset() == slow.offset(), "the same reads one by one");
      continue;
    }
    fuzz::require(readOneByOne(slow, tokens, expected), "a line taken at once reads without error");
    for (int i = 0; i < tokens / 3 + 1 && i < 3; ++i) {
      if (!(wanted & (1u << i)) && values[i] == -1 - i) continue;  // only checked
      fuzz::require(
          values[i] == expected[i] && std::signbit(values[i]) == std::signbit(expected[i]),
          "the values of the reads one by one");
    }
    fuzz::require(quick.offset() == slow.offset(), "the place of the reads one by one");
    fuzz::require(quick.lineEnds() == slow.lineEnds(), "the line count of the reads one by one");
    fuzz::require(quick.afterCr() == slow.afterCr(), "the CR state of the reads one by one");
  }
  return 0;
}
