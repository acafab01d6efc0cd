/*
 * Applies the Pascal text rules to the bytes that the reader in_ hands out. The longer reads go
 * piece by piece: available() refills and counts the bytes, current() points at them, and skip()
 * takes those that were used, so a line or token may span several pieces. Without a reader the
 * reads record kFileNotOpen and act as at the end of the text.
 */
#include "platform/text_file.h"

#include <algorithm>

#include "platform/byte_reader.h"
#include "platform/dos_path.h"
#include "platform/line_ends.h"

namespace dos {

namespace {
constexpr int kEndOfText = 26;

bool isLineEndOrEndOfText(std::uint8_t c) {
  return c == '\r' || c == '\n' || c == kEndOfText;
}

}  // namespace

int TextFile::peek() {
  if (!in_) {
    fail(kFileNotOpen);
    return -1;
  }
  const int c = in_->peek();
  // A negative peek is also the plain end of the file, so an error is set only if the reader
  // failed.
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

bool TextFile::mapRest(std::string_view& rest, bool& afterCr) {
  if (!in_) return false;
  const std::uint8_t *begin = nullptr, *end = nullptr;
  if (!in_->mapRest(begin, end, afterCr)) {
    if (in_->failed()) fail(kReadPastEnd);  // cut shorter than what was read
    return false;
  }
  rest = {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
  return true;
}

void TextFile::releaseMapped(const std::uint8_t* begin, const std::uint8_t* end) const {
  if (in_) in_->releaseMapped(begin, end);
}

void TextFile::advance(std::uint64_t n, std::uint64_t lineEnds, bool endsWithCr) {
  if (in_) in_->advance(n, lineEnds, endsWithCr);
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
  // The 26 is left unread, so further reads here give 26 again; past this test in_ is known to be
  // set.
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
    // Only a piece used up whole lets the string go on: with maxLength 10 and pieces "abcd" and
    // "ef" CR, the passes take 4 and 2, and the CR stays.
    if (k < n) break;  // at a line end, or the maximum reached
  }
  return s;
}

void TextFile::skipLine() {
  // A CR LF is one line end: when a character read took its CR, its LF ends no line of its own.
  if (in_ && in_->afterCr() && peek() == '\n') in_->get();
  for (;;) {
    const std::size_t n = available();
    if (n == 0) return;
    const std::uint8_t* p = in_->current();
    const auto k = static_cast<std::size_t>(findLineEnd(p, p + n) - p);
    in_->skip(k);
    if (k == n) continue;
    const std::uint8_t c = p[k];
    if (c == kEndOfText) return;
    in_->skip(1);
    // peek() refills if the CR was the last byte of its piece, so an LF at the start of the next
    // piece is still taken.
    if (c == '\r' && peek() == '\n') in_->get();
    return;
  }
}

// Copies into token_, as a token can cross a refill; the view holds until the next call. maxLength
// must not exceed the 65 bytes of token_. A longer token is cut: readInteger() gets 32 characters
// of a 40-character one and leaves 8 for the next read.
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
    // Character 26 lies below the blank, so it ends a token here without a test of its own.
    if (k < limit) break;
  }
  return {token_.data(), length};
}

std::int32_t TextFile::readInteger() {
  const std::string_view t = token(32);
  if (t.empty()) return 0;
  std::int32_t v = 0;
  if (!readPascalInteger(t, v)) {
    fail(kInvalidNumber);
    return 0;
  }
  return v;
}

double TextFile::readReal() {
  const std::string_view t = token(64);
  if (t.empty()) return 0;
  double v = 0;
  if (!readPascalReal(t, v)) {
    fail(kInvalidNumber);
    return 0;
  }
  return v;
}

// Moves the position: blanks are taken even when a token follows.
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
