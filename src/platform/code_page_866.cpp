/*
 * Converts between code page 866 bytes, Unicode characters and UTF-8, using the header's glyph
 * table in both directions. Text is handled one character at a time, and what cannot be mapped
 * turns into a question mark instead of stopping the conversion.
 */
#include "platform/code_page_866.h"

#include <array>

namespace dos {

char32_t glyphOf(std::uint8_t byte) {
  return detail::kGlyphTable[byte];
}

std::optional<std::uint8_t> byteOf(char32_t ch) {
  int b = detail::byteOfConst(static_cast<long>(ch));
  if (b == detail::kInvalid) return std::nullopt;
  return static_cast<std::uint8_t>(b);
}

void appendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    // For example 0x416 gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 = 0x96.
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string fromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    long ch = detail::decodeUtf8(utf8, i);
    if (ch == detail::kInvalid) {
      out += '?';
      continue;
    }
    // Handled apart because byte 0 has the blank's glyph, so byteOf finds no byte for character 0
    // and would yield '?'.
    if (ch == 0) {
      out += '\0';
      continue;
    }
    auto b = byteOf(static_cast<char32_t>(ch));
    out += b ? static_cast<char>(*b) : '?';
  }
  return out;
}

std::string toUtf8Glyphs(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char c : cp866) {
    auto b = static_cast<std::uint8_t>(c);
    appendUtf8(out, b == 255 ? U' ' : glyphOf(b));
  }
  return out;
}

std::uint8_t toLower(std::uint8_t byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<std::uint8_t>(byte + 32);
  if (byte >= 128 && byte <= 143) return static_cast<std::uint8_t>(byte + 32);  // А-П
  // The lower-case letters lie in two blocks, so the offset changes here: 143 becomes 175, but 144
  // becomes 224.
  if (byte >= 144 && byte <= 159) return static_cast<std::uint8_t>(byte + 80);  // Р-Я
  if (byte >= 240 && byte <= 247 && byte % 2 == 0) return static_cast<std::uint8_t>(byte + 1);
  return byte;
}

}  // namespace dos
