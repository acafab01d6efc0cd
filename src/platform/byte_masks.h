// Bytes of text classed many at a time, as bit masks (bit i for p[i]): those above the blank
// (the characters of number tokens) and those below it (line ends among them), so that the
// tokens of a line are found without a branch per byte.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dos {

struct ByteMasks {
  std::uint64_t above = 0;  // code above 32
  std::uint64_t below = 0;  // code below 32
};

#if defined(__SSE2__)
namespace sse2 {
inline std::uint64_t atMost(__m128i v, char bound) {
  const __m128i m = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(bound)), v);
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
}
}  // namespace sse2
#endif

// The 64 bytes at p, eight at a time in a word: for targets without SSE2 (and for the tests,
// which hold the two to each other). The bytes below 32 are exact up to the first of them,
// which is all the callers use.
inline ByteMasks byteMasks64InWords(const std::uint8_t* p) {
  ByteMasks m;
  for (int i = 0; i < 8; ++i) {
    std::uint64_t x = 0;
    for (int k = 7; k >= 0; --k) x = x << 8 | p[8 * i + k];
    // The high bit of each byte above 32, and of each byte below 32.
    const std::uint64_t above =
        (((x & 0x7f7f7f7f7f7f7f7full) + 0x5f5f5f5f5f5f5f5full) | x) & 0x8080808080808080ull;
    const std::uint64_t below = (x - 0x2020202020202020ull) & ~x & 0x8080808080808080ull;
    // Gathered: the high bits of the eight bytes to eight bits in a row.
    m.above |= ((above >> 7) * 0x0102040810204080ull >> 56) << (8 * i);
    m.below |= ((below >> 7) * 0x0102040810204080ull >> 56) << (8 * i);
  }
  return m;
}

// The 64 bytes at p.
inline ByteMasks byteMasks64(const std::uint8_t* p) {
#if defined(__SSE2__)
  ByteMasks m;
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    m.above |= (~sse2::atMost(v, ' ') & 0xffff) << (16 * i);
    m.below |= sse2::atMost(v, ' ' - 1) << (16 * i);
  }
  return m;
#else
  return byteMasks64InWords(p);
#endif
}

// The 64 bytes at p against a pattern of as many bytes: the blanks, the digits, and those
// that match the pattern's byte (byte i matches when (p[i] - sub[i]) & mask[i] == want[i]).
struct ByteClasses {
  std::uint64_t blanks = 0;
  std::uint64_t digits = 0;
  std::uint64_t matches = 0;
};

// A byte at a time: for targets without SSE2 (and for the tests).
inline ByteClasses byteClasses64ByByte(const std::uint8_t* p, const std::uint8_t* sub,
                                       const std::uint8_t* mask, const std::uint8_t* want) {
  ByteClasses c;
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (p[i] == ' ') c.blanks |= bit;
    if (p[i] >= '0' && p[i] <= '9') c.digits |= bit;
    if (static_cast<std::uint8_t>((p[i] - sub[i]) & mask[i]) == want[i]) c.matches |= bit;
  }
  return c;
}

inline ByteClasses byteClasses64(const std::uint8_t* p, const std::uint8_t* sub,
                                 const std::uint8_t* mask, const std::uint8_t* want) {
#if defined(__SSE2__)
  ByteClasses c;
  const __m128i blank = _mm_set1_epi8(' '), zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
  const auto at = [](const std::uint8_t* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  };
  const auto bits = [](__m128i m) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
  };
  for (int i = 0; i < 64; i += 16) {
    const __m128i v = at(p + i);
    const __m128i d = _mm_sub_epi8(v, zero);
    const __m128i x = _mm_and_si128(_mm_sub_epi8(v, at(sub + i)), at(mask + i));
    c.blanks |= bits(_mm_cmpeq_epi8(v, blank)) << i;
    c.digits |= bits(_mm_cmpeq_epi8(_mm_min_epu8(d, nine), d)) << i;
    c.matches |= bits(_mm_cmpeq_epi8(x, at(want + i))) << i;
  }
  return c;
#else
  return byteClasses64ByByte(p, sub, mask, want);
#endif
}

// Bit i set when p[i] is below 32, for the 16 bytes at p.
inline std::uint32_t belowBlank16(const std::uint8_t* p) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<std::uint32_t>(sse2::atMost(v, ' ' - 1));
#else
  std::uint32_t m = 0;
  for (int i = 0; i < 16; ++i) m |= static_cast<std::uint32_t>(p[i] < ' ') << i;
  return m;
#endif
}

}  // namespace dos
