// Code page 866: the character set of every text the programs hold, with its Unicode mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The Unicode character a code page 866 byte shows on a PC screen: 32-126 as ASCII,
// 128-255 by the code page, 1-31 and 127 as the PC glyphs (smileys, arrows, ...), 0 as a blank.
// Byte 255 (a no-break space) maps to U+00A0.
char32_t glyphOf(std::uint8_t byte);

// The byte whose glyph is this character, if any.
std::optional<std::uint8_t> byteOf(char32_t ch);

// Host text (UTF-8) to code page 866; characters without a byte become '?'.
// Invalid UTF-8 bytes also become '?'.
std::string fromUtf8(std::string_view utf8);

// Code page 866 to UTF-8 with glyphOf for every byte (0 and 255 as a plain blank).
std::string toUtf8Glyphs(std::string_view cp866);

// Lower case for ASCII and Cyrillic letters of the code page; other bytes unchanged.
std::uint8_t toLower(std::uint8_t byte);

// Appends the UTF-8 encoding of ch.
void appendUtf8(std::string& out, char32_t ch);

namespace detail {
// The glyph of each byte; usable at compile time.
constexpr char32_t kGlyphTable[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    // 128-175: А..Я, а..п
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 176-223: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 224-239: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F,
    // 240-255
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116, 0x00A4, 0x25A0, 0x00A0};

constexpr int kInvalid = -1;

// Decodes one UTF-8 character at s[i], advancing i; kInvalid for a malformed sequence.
constexpr long decodeUtf8(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || b >= 0xF8) return kInvalid;
  long ch = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return kInvalid;
    auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) return kInvalid;
    ++i;
    ch = (ch << 6) | (c & 0x3F);
  }
  return ch;
}

constexpr int byteOfConst(long ch) {
  if (ch >= 32 && ch <= 126) return static_cast<int>(ch);
  for (int b = 0; b < 256; ++b) {
    if (b == 0 || b == 32) continue;
    if (static_cast<long>(kGlyphTable[b]) == ch) return b;
  }
  return kInvalid;
}
}  // namespace detail

// A text written in the UTF-8 source and stored as code page 866 bytes, converted at compile
// time: "Ошибка "_dos. A character the code page lacks does not compile.
template <std::size_t N>
struct DosLiteral {
  char bytes[N]{};
  std::size_t size = 0;
  consteval DosLiteral(const char (&utf8)[N]) {
    std::string_view s(utf8, N - 1);
    std::size_t i = 0;
    while (i < s.size()) {
      long ch = detail::decodeUtf8(s, i);
      int b = ch == 0 ? 0 : detail::byteOfConst(ch);
      if (b == detail::kInvalid) throw "character outside code page 866";
      bytes[size++] = static_cast<char>(b);
    }
  }
};

#if defined(__clang__) && __clang_major__ < 15
// clang 14 crashes when it prints a literal of a class-type literal operator template in a
// note, so there the GNU form (a pack of characters) builds the same literal.
template <typename C, C... chars>
struct DosPack {
  static constexpr char utf8[sizeof...(chars) + 1] = {static_cast<char>(chars)..., 0};
  static constexpr DosLiteral<sizeof...(chars) + 1> text{utf8};
};

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
template <typename C, C... chars>
constexpr std::string_view operator""_dos() {
  return std::string_view(DosPack<C, chars...>::text.bytes, DosPack<C, chars...>::text.size);
}
#pragma clang diagnostic pop
#else
template <DosLiteral text>
constexpr std::string_view operator""_dos() {
  return std::string_view(text.bytes, text.size);
}
#endif

}  // namespace dos

using dos::operator""_dos;
