#include "frontends/terminal_keys.h"

#include <cstddef>
#include <optional>

#include "platform/code_page_866.h"
#include "platform/keyboard.h"

namespace frontends {

namespace {

constexpr std::size_t kMaxSequence = 32;

using namespace dos::keys;

// The scan code of the final letter of ESC [ x or ESC O x.
std::optional<std::uint8_t> letterKey(char c) {
  switch (c) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
      return kF1;
    case 'Q':
      return kF2;
    case 'R':
      return kF3;
    case 'S':
      return kF4;
    default:
      return std::nullopt;
  }
}

// The scan code of ESC [ n ~.
std::optional<std::uint8_t> tildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPageUp;
    case 6:
      return kPageDown;
    case 11:
      return kF1;
    case 12:
      return kF2;
    case 13:
      return kF3;
    case 14:
      return kF4;
    case 15:
      return kF5;
    case 17:
      return kF6;
    case 18:
      return kF7;
    case 19:
      return kF8;
    case 20:
      return kF9;
    case 21:
      return kF10;
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      return std::nullopt;
  }
}

// How one key at the start of the bytes went.
struct Step {
  enum Kind { Key, Nothing, Unfinished } kind;
  std::size_t length = 0;  // bytes taken
  std::uint8_t code = 0;
  bool extended = false;
};

Step extendedOrNothing(std::optional<std::uint8_t> scan, std::size_t length) {
  if (scan) return {Step::Key, length, *scan, true};
  return {Step::Nothing, length};
}

// ESC [ parameters intermediates final, or the Linux console's ESC [ [ letter.
Step controlSequence(std::string_view s) {
  if (s.size() < 3) return {Step::Unfinished};
  if (s[2] == '[') {
    if (s.size() < 4) return {Step::Unfinished};
    // Linux console F1..F5: ESC [ [ A..E
    const char c = s[3];
    return extendedOrNothing(
        c >= 'A' && c <= 'E' ? std::optional<std::uint8_t>(kF1 + (c - 'A')) : std::nullopt, 4);
  }
  std::size_t i = 2;
  int first = -1;  // the first numeric parameter
  int number = 0;
  bool inFirst = true;
  for (; i < s.size() && i < kMaxSequence; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x40 && b <= 0x7E) break;                    // final byte
    if (b < 0x20 || b > 0x3F) return {Step::Nothing, i};  // not a sequence after all
    if (inFirst && b >= '0' && b <= '9') {
      number = number * 10 + (b - '0');
      if (number > 9999) number = 9999;
      first = number;
    } else {
      inFirst = false;
    }
  }
  if (i >= kMaxSequence) return {Step::Nothing, i};
  if (i >= s.size()) return {Step::Unfinished};
  const char final = s[i];
  if (final == '~') return extendedOrNothing(tildeKey(first), i + 1);
  // Modified arrows (ESC [ 1 ; 2 A) are the plain arrows.
  return extendedOrNothing(letterKey(final), i + 1);
}

Step escapeSequence(std::string_view s) {
  if (s.size() < 2) return {Step::Unfinished};
  if (s[1] == '[') return controlSequence(s);
  if (s[1] == 'O') {
    if (s.size() < 3) return {Step::Unfinished};
    return extendedOrNothing(letterKey(s[2]), 3);
  }
  // ESC and another key (Alt+key, or Esc typed fast before a key): Esc on its own.
  return {Step::Key, 1, kEsc};
}

Step utf8Character(std::string_view s) {
  const auto b = static_cast<unsigned char>(s[0]);
  const std::size_t length = b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (length == 0 || b >= 0xF8) return {Step::Nothing, 1};
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= s.size()) return {Step::Unfinished};
    if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return {Step::Nothing, k};
  }
  std::size_t i = 0;
  const long ch = dos::detail::decodeUtf8(s.substr(0, length), i);
  if (ch < 0x80) return {Step::Nothing, length};
  if (auto byte = dos::byteOf(static_cast<char32_t>(ch))) return {Step::Key, length, *byte};
  return {Step::Nothing, length};
}

Step parseOne(std::string_view s) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b == kEsc) return escapeSequence(s);
  if (b == '\r' || b == '\n') return {Step::Key, 1, 13};
  if (b == 127) return {Step::Key, 1, 8};
  if (b == 0) return {Step::Nothing, 1};  // Ctrl+Space: would pose as an extended key
  if (b < 0x80) return {Step::Key, 1, b};
  return utf8Character(s);
}

}  // namespace

void TerminalKeyParser::parse(std::deque<std::uint8_t>& keys) {
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(pos);
    const Step step = parseOne(rest);
    if (step.kind == Step::Unfinished) break;
    const bool lfAfterCr = afterCr_ && rest[0] == '\n';
    afterCr_ = rest[0] == '\r';
    pos += step.length;
    if (step.kind == Step::Nothing || lfAfterCr) continue;
    if (step.extended) keys.push_back(0);
    keys.push_back(step.code);
  }
  pending_.erase(0, pos);
}

void TerminalKeyParser::feed(std::string_view bytes, std::deque<std::uint8_t>& keys) {
  pending_.append(bytes);
  parse(keys);
}

void TerminalKeyParser::timeout(std::deque<std::uint8_t>& keys) {
  while (!pending_.empty()) {
    if (static_cast<unsigned char>(pending_[0]) == kEsc) {
      keys.push_back(kEsc);
    }
    // An unfinished character or sequence that will never be finished: drop its first byte
    // (the ESC, now a key) and parse what follows on its own.
    pending_.erase(0, 1);
    afterCr_ = false;
    parse(keys);
  }
}

}  // namespace frontends
