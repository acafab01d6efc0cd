#include "platform/summary_layout.h"

#if defined(SUITE_WIDE_VECTORS)
#include <immintrin.h>
#endif

namespace dos {

#if defined(SUITE_WIDE_VECTORS)

SummaryLayout::Vectors SummaryLayout::widestVectors() {
  static const Vectors widest = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw")) return Vectors::Avx512;
    if (__builtin_cpu_supports("avx2")) return Vectors::Avx2;
    return Vectors::Sse2;
  }();
  return widest;
}

[[gnu::target("avx2")]] bool SummaryLayout::fitsAvx2(const std::uint8_t* base) const {
  const __m256i blank = _mm256_set1_epi8(' '), zero = _mm256_set1_epi8('0'),
                nine = _mm256_set1_epi8(9);
  ByteClasses c;
  for (int i = 0; i < kWindow; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i));
    const __m256i d = _mm256_sub_epi8(v, zero);
    const __m256i x = _mm256_and_si256(
        _mm256_sub_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sub.data() + i))),
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask.data() + i)));
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(want.data() + i));
    c.blanks |=
        std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, blank)))}
        << i;
    c.digits |= std::uint64_t{static_cast<std::uint32_t>(
                    _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(d, nine), d)))}
                << i;
    c.matches |=
        std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, w)))}
        << i;
  }
  return fitsIn(c);
}

[[gnu::target("avx512bw")]] bool SummaryLayout::fitsAvx512(const std::uint8_t* base) const {
  const __m512i v = _mm512_loadu_si512(base);
  const __m512i x = _mm512_and_si512(_mm512_sub_epi8(v, _mm512_loadu_si512(sub.data())),
                                     _mm512_loadu_si512(mask.data()));
  ByteClasses c;
  c.blanks = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' '));
  c.digits = _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('0')), _mm512_set1_epi8(9));
  c.matches = _mm512_cmpeq_epi8_mask(x, _mm512_loadu_si512(want.data()));
  return fitsIn(c);
}

#else

SummaryLayout::Vectors SummaryLayout::widestVectors() {
  return Vectors::Sse2;
}

#endif

}  // namespace dos
