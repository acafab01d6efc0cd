// The number tokens of Pascal text files: the full parses, and fast readers of the common
// forms (the solver writes reals as ±d.ddddddE±dd and plain decimals) that give exactly the
// full parse's value or leave the token to it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dos {

// Integer token: optional sign, decimal digits or "$" and hex digits; 32 bits. False for a
// malformed token.
bool parsePascalInteger(std::string_view token, std::int32_t& value);
// Real token: optional sign, digits with an optional point, optional exponent. False for a
// malformed token or one too large to hold; too small to hold is 0.
bool parsePascalReal(std::string_view token, double& value);

namespace quick {

inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The readers of many bytes at once below take the first byte of a word as its lowest.
static_assert(std::endian::native == std::endian::little, "words are read little-endian");

// Eight bytes at p as one word, the first byte lowest.
inline std::uint64_t word(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// For a word of bytes minus '0' (by xor): the high bit of every byte that is no digit.
inline std::uint64_t nonDigits(std::uint64_t t) {
  return (((t & 0x7f7f7f7f7f7f7f7full) + 0x7676767676767676ull) | t) & 0x8080808080808080ull;
}

// Eight digit values in the bytes of d (the first digit lowest, missing ones shifted out
// at the bottom) as one number: pairs, quads, then the eight.
inline std::uint64_t combineDigits(std::uint64_t d) {
  d = (d * 10 + (d >> 8)) & 0x00ff00ff00ff00ffull;
  d = (d * 100 + (d >> 16)) & 0x0000ffff0000ffffull;
  return (d * 10000 + (d >> 32)) & 0xffffffffull;
}

// Takes the run of decimal digits at p into value (value * 10^n + the digits), eight at a
// time while eight bytes are left; returns n. Past 16 digits value means nothing (the
// callers refuse such runs).
inline int digitRun(const char*& p, const char* end, std::uint64_t& value) {
  static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                             100000, 1000000, 10000000, 100000000};
  int n = 0;
  while (end - p >= 8) {
    const std::uint64_t t = word(p) ^ 0x3030303030303030ull;
    const std::uint64_t nonDigit = nonDigits(t);
    const int k = nonDigit ? __builtin_ctzll(nonDigit) >> 3 : 8;
    if (k > 0) {
      value = value * kScale[k] + combineDigits(t << (8 * (8 - k)));
      p += k;
      n += k;
    }
    if (k < 8 || n > 16) return n;
  }
  for (; p < end && isDigit(*p); ++p, ++n)
    value = value * 10 + static_cast<std::uint64_t>(*p - '0');
  return n;
}

inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// mantissa * 10^exponent correctly rounded, for a mantissa below 10^15: exact operands give
// one rounding. False where that does not hold.
inline bool scaleExactly(std::uint64_t mantissa, int exponent, double& value) {
  double v = static_cast<double>(static_cast<std::int64_t>(mantissa));
  if (exponent >= -22 && exponent <= 22) {
    value = exponent < 0 ? v / kPowersOfTen[-exponent] : v * kPowersOfTen[exponent];
    return true;
  }
  // A larger power: as much of it into the mantissa as keeps it exact (below 2^53).
  if (exponent > 22 && exponent <= 22 + 15) {
    std::uint64_t m = mantissa;
    for (int e = exponent; e > 22; --e) {
      if (m > (std::uint64_t{1} << 53) / 10) return false;
      m *= 10;
    }
    value = static_cast<double>(static_cast<std::int64_t>(m)) * 1e22;
    return true;
  }
  return false;
}

// The solver's form ±d.ddddddE±dd at p (p left after it): seven digits, so the value is
// one exact scaling away.
inline bool fixedExponentReal(const char*& p, const char* end, double& value) {
  const char* q = p;
  const bool negative = q < end && *q == '-';
  if (q < end && (*q == '-' || *q == '+')) ++q;
  if (end - q < 13) return false;  // the form and the byte after it
  if (q[1] != '.' || (q[8] != 'E' && q[8] != 'e') || (q[9] != '+' && q[9] != '-')) return false;
  const std::uint64_t t = (word(q + 2) ^ 0x3030303030303030ull) & 0x0000ffffffffffffull;
  if ((nonDigits(t) & 0x0000808080808080ull) != 0 || !isDigit(q[0]) || !isDigit(q[10]) ||
      !isDigit(q[11]) || isDigit(q[12]))
    return false;
  const std::uint64_t mantissa =
      static_cast<std::uint64_t>(q[0] - '0') * 1000000 + combineDigits(t << 16);
  const int e = (q[10] - '0') * 10 + (q[11] - '0');
  double v;
  if (!scaleExactly(mantissa, (q[9] == '-' ? -e : e) - 6, v)) return false;
  value = negative ? -v : v;
  p = q + 12;
  return true;
}

// The solver's form d.ddddddE±dd at q, whose bytes the caller has checked: its seven digits
// as one number, and the index in the tables below of the power of ten that scales it. False
// when the exponent is beyond one exact scaling.
inline bool solverFormDigits(const char* q, std::uint64_t& mantissa, int& index) {
  const std::uint64_t t0 = word(q) ^ 0x3030303030302e30ull;
  const std::uint64_t t1 = word(q + 4) ^ 0x3030000030303030ull;
  const int e = static_cast<int>((t1 >> 48 & 0xff) * 10 + (t1 >> 56));
  // The power of ten's index: the exponent less the six places, plus 22 (the sign taken
  // without a branch, which the signs of a line's reals would mislead).
  const int negativeExponent = q[9] == '-';
  index = ((e ^ -negativeExponent) + negativeExponent) + 16;
  // The point's byte is 0 after the xor: read as a digit, it gives the first digit a place
  // too many.
  mantissa = combineDigits(t0) - (t0 & 0xff) * 9000000;
  return static_cast<unsigned>(index) <= 44;
}

// By index of the power of ten 10^(index - 22): a mantissa scaled by it is times * m / over
// (one of them 1), exact operands and one rounding whichever way the exponent points.
inline constexpr double kSolverTimes[45] = {
    1,   1,   1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,
    1,   1,   1,    1,    1,    1,    1,    1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr double kSolverOver[45] = {
    1e22, 1e21, 1e20, 1e19, 1e18, 1e17, 1e16, 1e15, 1e14, 1e13, 1e12, 1e11, 1e10, 1e9, 1e8,
    1e7,  1e6,  1e5,  1e4,  1e3,  1e2,  1e1,  1,    1,    1,    1,    1,    1,    1,   1,
    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,   1};
inline constexpr double kSolverSign[2] = {1, -1};

// The solver's form's digits scaled by their power of ten (the negative sign given apart).
inline double solverFormScaled(std::uint64_t mantissa, int index, bool negative) {
  const double m = static_cast<double>(static_cast<std::int64_t>(mantissa));
  return m * kSolverTimes[index] / kSolverOver[index] * kSolverSign[negative];
}

// The value of the solver's form d.ddddddE±dd at q, whose bytes the caller has checked (the
// sign before it read as negative): false when the exponent is beyond one exact scaling.
inline bool solverFormValue(const char* q, bool negative, double& value) {
  std::uint64_t mantissa;
  int index;
  if (!solverFormDigits(q, mantissa, index)) return false;
  value = solverFormScaled(mantissa, index, negative);
  return true;
}

// The solver's form as a whole token of known length: true with the value (unless value is
// null: then only the form is checked), or false to leave the token to the other readers.
inline bool fixedExponentToken(const char* q, std::size_t length, double* value) {
  const bool negative = *q == '-';
  if (length == 13 && (negative || *q == '+')) {
    ++q;
  } else if (length != 12) {
    return false;
  }
  // d.dddddd, the point's byte becoming 0 like a digit's value (its own bound is 0), and
  // dddEsdd from the fourth byte on: the digits' bytes there are 0 to 9 after the xor.
  const std::uint64_t t0 = word(q) ^ 0x3030303030302e30ull;
  const std::uint64_t t1 = word(q + 4) ^ 0x3030000030303030ull;
  if ((((t0 & 0x7f7f7f7f7f7f7f7full) + 0x7676767676767f76ull) | t0) & 0x8080808080808080ull)
    return false;
  if (nonDigits(t1) & 0x8080000080808080ull) return false;
  // E or e, then + or -: the two bytes with the letter's case bit set are 'e' '+' or 'e' '-'.
  const auto letterAndSign = static_cast<unsigned>(t1 >> 32 & 0xffff) | 0x20;
  if (((letterAndSign - 0x2b65) & ~0x200u) != 0) return false;
  return !value || solverFormValue(q, negative, *value);
}

// One to eight decimal digits as a whole token of known length, where eight bytes are
// readable at q and the byte after the token is no digit.
inline bool shortDigitsToken(const char* q, std::size_t length) {
  const std::uint64_t nonDigit = nonDigits(word(q) ^ 0x3030303030303030ull);
  return static_cast<std::size_t>(std::countr_zero(nonDigit) >> 3) == length;
}

// A plain decimal at p, p left after it: an optional minus, one to seven digits, the point
// and more digits, at most 15 in all, ending with a byte that is no character of a number,
// all within 16 bytes that may be read. The value of the reader below, or false.
inline bool shortDecimal(const char*& p, const char* end, double& value) {
  const bool negative = p < end && *p == '-';
  const char* const q = p + negative;
  if (end - q < 16) return false;
  const std::uint64_t t0 = word(q) ^ 0x3030303030303030ull,
                      t1 = word(q + 8) ^ 0x3030303030303030ull;
  std::uint64_t at0 = nonDigits(t0);
  if (at0 == 0) return false;
  const int point = __builtin_ctzll(at0) >> 3;
  if (point == 0 || q[point] != '.') return false;
  at0 &= at0 - 1;
  const std::uint64_t at1 = nonDigits(t1);
  if (at0 == 0 && at1 == 0) return false;
  const int after = at0 ? __builtin_ctzll(at0) >> 3 : 8 + (__builtin_ctzll(at1) >> 3);
  const auto next = static_cast<unsigned char>(q[after]);
  if (next > ' ') return false;  // an exponent or other characters follow
  // The digits without the point, the first lowest: 15 at most, in two words.
  const std::uint64_t below = (std::uint64_t{1} << (8 * point)) - 1;
  const std::uint64_t lo = (t0 & below) | ((t0 >> 8) & ~below) | t1 << 56, hi = t1 >> 8;
  const int digits = after - 1;
  std::uint64_t mantissa;
  if (digits <= 8) {
    mantissa = combineDigits(lo << (8 * (8 - digits)));
  } else {
    static constexpr std::uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    mantissa = combineDigits(lo) * kScale[digits - 8] + combineDigits(hi << (8 * (16 - digits)));
  }
  const double v =
      static_cast<double>(static_cast<std::int64_t>(mantissa)) / kPowersOfTen[after - point - 1];
  value = negative ? -v : v;
  p = q + after;
  return true;
}

// A real at p in one of the common forms, p left after it: the solver's form, or an
// optional sign, at most 15 digits with an optional point, an optional exponent of at most
// four digits. False leaves the token to the full parse (which also refuses what is
// malformed).
inline bool real(const char*& p, const char* end, double& value) {
  if (fixedExponentReal(p, end, value)) return true;
  const char* const start = p;
  if (p == end) return false;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint64_t mantissa = 0;
  int digits = digitRun(p, end, mantissa), exponent = 0;
  if (p < end && *p == '.') {
    ++p;
    const int fraction = digitRun(p, end, mantissa);
    digits += fraction;
    exponent = -fraction;
  }
  if (digits == 0 || digits > 15) return p = start, false;
  if (p < end && (*p == 'E' || *p == 'e')) {
    ++p;
    const bool negativeExponent = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    int e = 0, expDigits = 0;
    for (; p < end && isDigit(*p) && expDigits < 4; ++p, ++expDigits) e = e * 10 + (*p - '0');
    if (expDigits == 0) return p = start, false;
    exponent += negativeExponent ? -e : e;
  }
  double v;
  if (!scaleExactly(mantissa, exponent, v)) return p = start, false;
  value = negative ? -v : v;
  return true;
}

// Decimal digits only, at most nine.
inline bool integer(const char*& p, const char* end, std::int32_t& value) {
  std::uint64_t v = 0;
  const char* const start = p;
  const int n = digitRun(p, end, v);
  if (n == 0 || n > 9) {
    p = start;
    return false;
  }
  value = static_cast<std::int32_t>(v);
  return true;
}

// The whole token in a common form.
inline bool real(std::string_view t, double& value) {
  const char* p = t.data();
  return real(p, t.data() + t.size(), value) && p == t.data() + t.size();
}
inline bool integer(std::string_view t, std::int32_t& value) {
  const char* p = t.data();
  return integer(p, t.data() + t.size(), value) && p == t.data() + t.size();
}

}  // namespace quick

// The token's value by the common forms, else by the full parse.
inline bool readPascalReal(std::string_view token, double& value) {
  return quick::real(token, value) || parsePascalReal(token, value);
}
inline bool readPascalInteger(std::string_view token, std::int32_t& value) {
  return quick::integer(token, value) || parsePascalInteger(token, value);
}

}  // namespace dos
