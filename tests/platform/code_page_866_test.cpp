/*
 * Checks the conversions between UTF-8 text and code page 866 bytes, and lower case on those
 * bytes, against fixed byte values.
 */
#include "platform/code_page_866.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage866, LiteralsKeepLatinLookAlikes) {
  // "Hажмите" starts with the Latin H; "pаботы" with the Latin p.
  const std::string_view text = "Hажмите pаботы"_dos;
  ASSERT_EQ(text.size(), 14u);
  EXPECT_EQ(static_cast<std::uint8_t>(text[0]), 'H');
  EXPECT_EQ(static_cast<std::uint8_t>(text[1]), 0xA0);  // а
  EXPECT_EQ(static_cast<std::uint8_t>(text[8]), 'p');
  EXPECT_EQ("Ё╔═╗║"_dos, "\xF0\xC9\xCD\xBB\xBA");
}

TEST(CodePage866, RoundTripsEveryByteThroughItsGlyph) {
  for (int b = 1; b < 256; ++b) {
    if (b == 32) continue;
    const auto back = dos::byteOf(dos::glyphOf(static_cast<std::uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b);
  }
  // The length is given because the text ends in a NUL byte, which a view made from the literal
  // alone would leave out.
  EXPECT_EQ(dos::toUtf8Glyphs(std::string_view("\x01\x7F\xFF\x00", 4)), "☺⌂  ");
  // A byte that is not UTF-8 gives one "?", and so does the three-byte €.
  EXPECT_EQ(dos::fromUtf8("Я\xFFz€"), "\x9F?z?");
}

TEST(CodePage866, LowerCaseCoversCyrillic) {
  EXPECT_EQ(dos::toLower('Q'), 'q');
  EXPECT_EQ(dos::toLower(0x80), 0xA0);  // А -> а
  EXPECT_EQ(dos::toLower(0x90), 0xE0);  // Р -> р
  EXPECT_EQ(dos::toLower(0xF0), 0xF1);  // Ё -> ё
  EXPECT_EQ(dos::toLower(0xE0), 0xE0);
}

}  // namespace
