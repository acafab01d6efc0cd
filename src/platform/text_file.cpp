#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/byte_reader.h"
#include "platform/dos_path.h"

namespace dos {

namespace {
constexpr int kEndOfText = 26;

bool isLineEndOrEndOfText(std::uint8_t c) {
  return c == '\r' || c == '\n' || c == kEndOfText;
}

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
  // strtod rather than std::from_chars, which not every C++ library has for doubles; the
  // token is plain digits, '.' and an exponent, and the programs keep the C locale.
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

int TextFile::peek() {
  if (!in_) {
    fail(kFileNotOpen);
    return -1;
  }
  const int c = in_->peek();
  if (c < 0 && in_->failed()) fail(kReadPastEnd);
  return c;
}

std::size_t TextFile::available() {
  if (!in_) {
    fail(kFileNotOpen);
    return 0;
  }
  const std::size_t n = in_->available();
  if (n == 0 && in_->failed()) fail(kReadPastEnd);
  return n;
}

std::string_view TextFile::bufferedBytes() {
  const std::size_t n = available();
  return {reinterpret_cast<const char*>(n ? in_->current() : nullptr), n};
}

void TextFile::consumeBytes(std::size_t n, std::uint64_t lineEnds, bool endsWithCr) {
  if (in_) in_->skip(n, lineEnds, endsWithCr);
}

bool TextFile::eof() {
  const int c = peek();
  return c < 0 || c == kEndOfText;
}

bool TextFile::eoln() {
  const int c = peek();
  return c < 0 || c == kEndOfText || c == '\r' || c == '\n';
}

std::uint8_t TextFile::readChar() {
  const int c = peek();
  if (c < 0 || c == kEndOfText) return kEndOfText;
  in_->get();
  return static_cast<std::uint8_t>(c);
}

std::string TextFile::readString(std::size_t maxLength) {
  std::string s;
  while (s.size() < maxLength) {
    const std::size_t n = available();
    if (n == 0) break;
    const std::uint8_t* p = in_->current();
    const std::size_t limit = std::min(n, maxLength - s.size());
    std::size_t k = 0;
    while (k < limit && !isLineEndOrEndOfText(p[k])) ++k;
    s.append(reinterpret_cast<const char*>(p), k);
    in_->skip(k);
    if (k < n) break;  // at a line end, or the maximum reached
  }
  return s;
}

void TextFile::skipLine() {
  for (;;) {
    const std::size_t n = available();
    if (n == 0) return;
    const std::uint8_t* p = in_->current();
    std::size_t k = 0;
    while (k < n && !isLineEndOrEndOfText(p[k])) ++k;
    in_->skip(k);
    if (k == n) continue;
    const std::uint8_t c = p[k];
    if (c == kEndOfText) return;
    in_->skip(1);
    if (c == '\r' && peek() == '\n') in_->get();
    return;
  }
}

std::string_view TextFile::token(std::size_t maxLength) {
  for (;;) {
    const std::size_t n = available();
    if (n == 0) break;
    const std::uint8_t* p = in_->current();
    std::size_t k = 0;
    while (k < n && p[k] <= ' ' && p[k] != kEndOfText) ++k;
    in_->skip(k);
    if (k < n) break;
  }
  std::size_t length = 0;
  while (length < maxLength) {
    const std::size_t n = available();
    if (n == 0) break;
    const std::uint8_t* p = in_->current();
    const std::size_t limit = std::min(n, maxLength - length);
    std::size_t k = 0;
    while (k < limit && p[k] > ' ') token_[length + k] = static_cast<char>(p[k]), ++k;
    in_->skip(k);
    length += k;
    if (k < limit) break;
  }
  return {token_.data(), length};
}

std::int32_t TextFile::readInteger() {
  const std::string_view t = token(32);
  if (t.empty()) return 0;
  std::int32_t v = 0;
  if (!parsePascalInteger(t, v)) {
    fail(kInvalidNumber);
    return 0;
  }
  return v;
}

double TextFile::readReal() {
  const std::string_view t = token(64);
  if (t.empty()) return 0;
  double v = 0;
  if (!parsePascalReal(t, v)) {
    fail(kInvalidNumber);
    return 0;
  }
  return v;
}

bool TextFile::atEndOfTokens() {
  token(0);  // skips what a token read would skip
  return eof();
}

std::uint64_t TextFile::position() const {
  return in_ ? in_->position() : 0;
}
std::uint64_t TextFile::lineNumber() const {
  return in_ ? in_->lineNumber() : 0;
}

}  // namespace dos
