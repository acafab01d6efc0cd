// The number tokens of Pascal text files: the full parses, and fast readers of the common
// forms (the solver writes reals as ±d.ddddddE±dd and plain decimals) that give exactly the
// full parse's value or leave the token to it.
#pragma once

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

// Takes the run of decimal digits at p into value (value * 10^n + the digits), eight at a
// time while eight bytes are left; returns n. Past 16 digits value means nothing (the
// callers refuse such runs).
inline int digitRun(const char*& p, const char* end, std::uint64_t& value) {
  static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                             100000, 1000000, 10000000, 100000000};
  int n = 0;
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    // Each digit byte becomes 0..9; the high bit of nonDigit marks every other byte.
    const std::uint64_t t = w ^ 0x3030303030303030ull;
    const std::uint64_t nonDigit =
        (((t & 0x7f7f7f7f7f7f7f7full) + 0x7676767676767676ull) | t) & 0x8080808080808080ull;
    const int k = nonDigit ? __builtin_ctzll(nonDigit) >> 3 : 8;
    if (k > 0) {
      // The k digits to the top bytes (the first digit is the lowest byte), then pairs,
      // quads and the eight combined.
      std::uint64_t d = t << (8 * (8 - k));
      d = (d * 10 + (d >> 8)) & 0x00ff00ff00ff00ffull;
      d = (d * 100 + (d >> 16)) & 0x0000ffff0000ffffull;
      d = (d * 10000 + (d >> 32)) & 0xffffffffull;
      value = value * kScale[k] + d;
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
  std::uint64_t w;
  std::memcpy(&w, q + 2, 8);
  const std::uint64_t t = (w ^ 0x3030303030303030ull) & 0x0000ffffffffffffull;
  const std::uint64_t nonDigit =
      ((((t & 0x7f7f7f7f7f7f7f7full) + 0x7676767676767676ull) | t) & 0x0000808080808080ull);
  if (nonDigit != 0 || !isDigit(q[0]) || !isDigit(q[10]) || !isDigit(q[11]) || isDigit(q[12]))
    return false;
  std::uint64_t d = t << 16;  // six digits in the top bytes
  d = (d * 10 + (d >> 8)) & 0x00ff00ff00ff00ffull;
  d = (d * 100 + (d >> 16)) & 0x0000ffff0000ffffull;
  d = (d * 10000 + (d >> 32)) & 0xffffffffull;
  const std::uint64_t mantissa = static_cast<std::uint64_t>(q[0] - '0') * 1000000 + d;
  const int e = (q[10] - '0') * 10 + (q[11] - '0');
  double v;
  if (!scaleExactly(mantissa, (q[9] == '-' ? -e : e) - 6, v)) return false;
  value = negative ? -v : v;
  p = q + 12;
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
