#include "platform/summary_layout.h"

#if defined(SUITE_WIDE_VECTORS)
#include <immintrin.h>
#endif

namespace dos {

#if defined(SUITE_WIDE_VECTORS)

namespace {

// The powers of ten 10^(index - 22) of the solver's form (see quick::solverFormDigits), and
// three more so that the vectors below look them up in whole parts of 16.
alignas(64) constexpr double kPowers[48] = {
    1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11,
    1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1,     1e1,
    1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,
    1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1,     1,     1};

// The scaling of quick::solverFormScaled without its division: the product by the nearest
// power below 1, corrected once by its exact remainder (fused multiply-adds), is the
// correctly rounded quotient for every seven-digit mantissa and power (the tests check them
// all). A power of 1 or more is one exact multiplication: no remainder, no correction.
[[gnu::target("fma")]] inline double fusedScaled(std::uint64_t mantissa, int index, bool negative) {
  const bool below = index < 22;
  const double times = kPowers[index], over = below ? kPowers[44 - index] : 0;
  const __m128d m = _mm_set_sd(static_cast<double>(static_cast<std::int64_t>(mantissa)));
  const __m128d q = _mm_mul_sd(m, _mm_set_sd(times));
  const __m128d r = _mm_fnmadd_sd(q, _mm_set_sd(over), m);
  const __m128d v = _mm_fmadd_sd(r, _mm_set_sd(below ? times : 0), q);
  return _mm_cvtsd_f64(v) * quick::kSolverSign[negative];
}

// The wanted reals of a window that fits the layout.
[[gnu::target("fma")]] inline bool fusedReals(const SummaryLayout& l, const std::uint8_t* base,
                                              unsigned wanted, double* row,
                                              const std::uint8_t (&slots)[3]) {
  for (int k = 0; k < 3; ++k) {
    if (!(wanted & (1u << k))) continue;
    std::uint64_t mantissa;
    int index;
    if (!quick::solverFormDigits(reinterpret_cast<const char*>(base + l.realAt[k]), mantissa,
                                 index))
      return false;
    row[slots[k]] = fusedScaled(mantissa, index, base[l.signAt[k]] == '-');
  }
  return true;
}

// The powers of ten of eight indexes (0 to 44) at once, each part of the table of 16 looked
// up by the index's low four bits.
[[gnu::target("avx512f")]] inline __m512d powersOfTen8(__m512i index) {
  __m512d p = _mm512_permutex2var_pd(_mm512_load_pd(kPowers), index, _mm512_load_pd(kPowers + 8));
  p = _mm512_mask_mov_pd(
      p, _mm512_cmpge_epu64_mask(index, _mm512_set1_epi64(16)),
      _mm512_permutex2var_pd(_mm512_load_pd(kPowers + 16), index, _mm512_load_pd(kPowers + 24)));
  return _mm512_mask_mov_pd(
      p, _mm512_cmpge_epu64_mask(index, _mm512_set1_epi64(32)),
      _mm512_permutex2var_pd(_mm512_load_pd(kPowers + 32), index, _mm512_load_pd(kPowers + 40)));
}

// The same scaling as fusedScaled, eight reals at once (the mantissas' values in m, the
// indexes of their powers of ten in index).
[[gnu::target("avx512f,fma")]] inline __m512d fusedScaled8(__m512d m, __m512i index) {
  const __m512d times = powersOfTen8(index);
  // The divisor and the correction only where the power is negative (index below 22).
  const __mmask8 below = _mm512_cmplt_epu64_mask(index, _mm512_set1_epi64(22));
  const __m512d over =
      _mm512_maskz_mov_pd(below, powersOfTen8(_mm512_sub_epi64(_mm512_set1_epi64(44), index)));
  const __m512d q = _mm512_mul_pd(m, times);
  const __m512d r = _mm512_fnmadd_pd(q, over, m);
  return _mm512_fmadd_pd(r, _mm512_maskz_mov_pd(below, times), q);
}

[[gnu::target("avx512f,avx512vl,avx512dq,fma")]] void scaledAvx512(int index,
                                                                   const std::uint32_t* mantissas,
                                                                   std::size_t n, double* out) {
  for (std::size_t i = 0; i < n; i += 8) {
    const auto lanes = static_cast<__mmask8>(n - i >= 8 ? 0xff : (1u << (n - i)) - 1);
    const __m512d m =
        _mm512_maskz_cvtepu32_pd(0xff, _mm256_maskz_loadu_epi32(lanes, mantissas + i));
    _mm512_mask_storeu_pd(out + i, lanes, fusedScaled8(m, _mm512_set1_epi64(index)));
  }
}

[[gnu::target("fma")]] void scaledFma(int index, const std::uint32_t* mantissas, std::size_t n,
                                      double* out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = fusedScaled(mantissas[i], index, false);
}

// The wanted reals of a window that fits the layout, two or three in a lane each (out of
// line, so that the lines with none keep a short call).
[[gnu::target("avx512bw,avx512dq,bmi2,fma"), gnu::noinline]] bool readsAvx512(
    const SummaryLayout& l, const std::uint8_t* base, unsigned wanted, double* row,
    const std::uint8_t (&slots)[3]) {
  // One real alone is read sooner in the general registers.
  if ((wanted & (wanted - 1)) == 0) return fusedReals(l, base, wanted, row, slots);
  const auto& realAt = l.realAt;
  // Each real's d.ddddddE±dd in a lane of its own, the digits' values (the other bytes below
  // '0' become 0) gathered to 0ddddddd and 000000dd.
  const auto at = [&](int k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + realAt[k]));
  };
  __m512i f = _mm512_zextsi128_si512(at(0));
  f = _mm512_inserti32x4(f, at(1), 1);
  f = _mm512_inserti32x4(f, at(2), 2);
  f = _mm512_subs_epu8(f, _mm512_set1_epi8('0'));
  // (Lanes repeated by set4 rather than a broadcast, which GCC 12 takes for uninitialised.)
  f = _mm512_shuffle_epi8(f, _mm512_set4_epi32(0x0b0affff, -1, 0x07060504, 0x030200ff));
  // Pairs, then d0d1d2, d3d4d5d6, 0 and the exponent, then the seven digits as one number.
  f = _mm512_maddubs_epi16(f, _mm512_set1_epi16(0x010a));
  f = _mm512_madd_epi16(f, _mm512_set1_epi32(0x00010064));
  f = _mm512_packus_epi32(f, f);
  f = _mm512_madd_epi16(f, _mm512_set4_epi32(0x00010000, 0x00012710, 0x00010000, 0x00012710));
  // The lanes' mantissas and exponents, each in a lane of 64 bits.
  const __m512i m = _mm512_maskz_permutexvar_epi32(
      0x55, _mm512_setr_epi32(0, 0, 4, 0, 8, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0), f);
  const __m512i e = _mm512_maskz_permutexvar_epi32(
      0x55, _mm512_setr_epi32(1, 0, 5, 0, 9, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0), f);
  // The signs: of the exponent, then of the real.
  const std::uint64_t minus =
      _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(base), _mm512_set1_epi8('-'));
  const auto negativeExponents = static_cast<__mmask8>(_pext_u64(minus, l.exponentSignBits));
  const auto negatives = static_cast<__mmask8>(_pext_u64(minus, l.signBits));
  const __m512i index =
      _mm512_add_epi64(_mm512_mask_sub_epi64(e, negativeExponents, _mm512_setzero_si512(), e),
                       _mm512_set1_epi64(16));
  if (_mm512_mask_cmpgt_epu64_mask(static_cast<__mmask8>(wanted), index, _mm512_set1_epi64(44)))
    return false;  // beyond one exact scaling
  __m512d value = fusedScaled8(_mm512_cvtepi64_pd(m), index);
  value = _mm512_castsi512_pd(_mm512_mask_xor_epi64(_mm512_castpd_si512(value), negatives,
                                                    _mm512_castpd_si512(value),
                                                    _mm512_set1_epi64(INT64_MIN)));
  const __m128d low = _mm512_maskz_extractf64x2_pd(3, value, 0);
  if (wanted & 1) _mm_storel_pd(&row[slots[0]], low);
  if (wanted & 2) _mm_storeh_pd(&row[slots[1]], low);
  if (wanted & 4) _mm_storel_pd(&row[slots[2]], _mm512_maskz_extractf64x2_pd(3, value, 1));
  return true;
}

}  // namespace

SummaryLayout::Vectors SummaryLayout::widestVectors() {
  static const Vectors widest = [] {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("fma")) return Vectors::Sse2;
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2"))
      return Vectors::Avx512;
    if (__builtin_cpu_supports("avx2")) return Vectors::Avx2;
    return Vectors::Sse2;
  }();
  return widest;
}

[[gnu::target("avx2,fma")]] bool SummaryLayout::readAvx2(const std::uint8_t* base, unsigned wanted,
                                                         double* row,
                                                         const std::uint8_t (&slots)[3]) const {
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
  return fitsIn(c) && fusedReals(*this, base, wanted, row, slots);
}

[[gnu::target("avx512bw,avx512dq,bmi2,fma")]] bool SummaryLayout::readAvx512(
    const std::uint8_t* base, unsigned wanted, double* row, const std::uint8_t (&slots)[3]) const {
  const __m512i v = _mm512_loadu_si512(base);
  const __m512i x = _mm512_and_si512(_mm512_sub_epi8(v, _mm512_loadu_si512(sub.data())),
                                     _mm512_loadu_si512(mask.data()));
  ByteClasses c;
  c.blanks = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' '));
  c.digits = _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('0')), _mm512_set1_epi8(9));
  c.matches = _mm512_cmpeq_epi8_mask(x, _mm512_loadu_si512(want.data()));
  if (!fitsIn(c)) return false;
  return wanted == 0 || readsAvx512(*this, base, wanted, row, slots);
}

void SummaryLayout::scaledWith(Vectors v, int index, const std::uint32_t* mantissas, std::size_t n,
                               double* out) {
  if (v == Vectors::Avx512) return scaledAvx512(index, mantissas, n, out);
  if (v == Vectors::Avx2) return scaledFma(index, mantissas, n, out);
  for (std::size_t i = 0; i < n; ++i) out[i] = quick::solverFormScaled(mantissas[i], index, false);
}

#else

SummaryLayout::Vectors SummaryLayout::widestVectors() {
  return Vectors::Sse2;
}

void SummaryLayout::scaledWith(Vectors, int index, const std::uint32_t* mantissas, std::size_t n,
                               double* out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = quick::solverFormScaled(mantissas[i], index, false);
}

#endif

}  // namespace dos
