/*
 * Finds and counts line ends, sixteen bytes at a time where SSE2 is there, with the byte loops
 * finishing the tail or doing all the work elsewhere. The afterCr flag carries the state between
 * calls, so a text may be counted in consecutive pieces.
 */
#include "platform/line_ends.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dos {

namespace {
constexpr std::uint8_t kEndOfText = 26;

bool isLineEndOrEndOfText(std::uint8_t c) {
  return c == '\r' || c == '\n' || c == kEndOfText;
}
}  // namespace

std::uint64_t countLineEndsByByte(const std::uint8_t* begin, const std::uint8_t* end,
                                  bool& afterCr) {
  std::uint64_t n = 0;
  bool previousCr = afterCr;
  for (const std::uint8_t* p = begin; p < end; ++p) {
    if (*p == '\r') ++n;
    // CR LF LF counts 2: the first LF belongs to the CR, the second stands alone.
    if (*p == '\n' && !previousCr) ++n;
    previousCr = *p == '\r';
  }
  afterCr = previousCr;
  return n;
}

const std::uint8_t* findLineEndByByte(const std::uint8_t* p, const std::uint8_t* end) {
  while (p < end && !isLineEndOrEndOfText(*p)) ++p;
  return p;
}

std::uint64_t countLineEnds(const std::uint8_t* begin, const std::uint8_t* end, bool& afterCr) {
  if (begin == end) return 0;
  std::uint64_t n = 0;
  bool previousCr = afterCr;
  const std::uint8_t* p = begin;
#if defined(__SSE2__)
  // Sixteen bytes at a time: the CRs, and the LFs whose previous byte is no CR.
  if (end - p >= 17) {
    if (*p == '\r') ++n;
    if (*p == '\n' && !previousCr) ++n;
    ++p;  // from here the previous byte is in the range
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    // A count in each byte lane (a byte is one line end at most), summed before it can wrap.
    __m128i sums = zero;
    while (end - p >= 16) {
      // A lane holds 8 bits and grows by at most 1 per block, so 255 blocks is the limit before it
      // wraps.
      const std::ptrdiff_t blocks = std::min<std::ptrdiff_t>((end - p) / 16, 255);
      __m128i counts = zero;
      for (std::ptrdiff_t b = 0; b < blocks; ++b, p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
        const __m128i ends =
            _mm_or_si128(_mm_cmpeq_epi8(v, cr),
                         _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(v, lf)));
        // A match is 0xFF, that is -1, so subtracting it adds 1 to the lane.
        counts = _mm_sub_epi8(counts, ends);
      }
      sums = _mm_add_epi64(sums, _mm_sad_epu8(counts, zero));
    }
    std::uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), sums);
    n += halves[0] + halves[1];
    // The tail may begin with the LF of a CR that ended the last block.
    previousCr = p[-1] == '\r';
  }
#endif
  afterCr = previousCr;
  return n + countLineEndsByByte(p, end, afterCr);
}

const std::uint8_t* findLineEnd(const std::uint8_t* p, const std::uint8_t* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'),
                eot = _mm_set1_epi8(static_cast<char>(kEndOfText));
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                     _mm_cmpeq_epi8(v, eot));
    // Bit i stands for byte i, so the lowest set bit is the first hit: hits at 3 and 7 give mask
    // 0x88 and p + 3.
    if (const int mask = _mm_movemask_epi8(hit))
      return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  return findLineEndByByte(p, end);
}

}  // namespace dos
