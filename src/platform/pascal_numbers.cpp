#include "platform/pascal_numbers.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

namespace dos {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool parsePascalInteger(std::string_view t, std::int32_t& value) {
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return false;
  if (t[0] == '$') {
    t.remove_prefix(1);
    if (t.empty() || t.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : t) {
      const int h = hexValue(c);
      if (h < 0) return false;
      v = v * 16 + static_cast<std::uint32_t>(h);
    }
    value = static_cast<std::int32_t>(negative ? 0u - v : v);
    return true;
  }
  std::int64_t v = 0;
  for (char c : t) {
    if (!isDigit(c)) return false;
    v = v * 10 + (c - '0');
    if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

bool parsePascalReal(std::string_view t, double& value) {
  std::string_view body = t;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  std::size_t i = 0, digits = 0;
  bool negativeExponent = false;
  while (i < body.size() && isDigit(body[i])) ++i, ++digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && isDigit(body[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negativeExponent = body[i++] == '-';
    std::size_t expDigits = 0;
    while (i < body.size() && isDigit(body[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != body.size()) return false;
  // strtod rather than std::from_chars, which not every C++ library has for doubles (the
  // browser's has not); the token is plain digits, '.' and an exponent, and the programs keep
  // the C locale.
  const std::string token(body);
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(token.c_str(), &end);
  if (end != token.c_str() + token.size()) return false;
  if (errno == ERANGE) {
    // Too small to hold is zero (a token has too few digits for a negative exponent to
    // overflow); too large is a bad number.
    if (!negativeExponent) return false;
    v = 0;
  }
  value = !t.empty() && t[0] == '-' ? -v : v;
  return true;
}

}  // namespace dos
