/*
 * Checks how numbers become Pascal-style text in fixed, exponent and integer form. The width is a
 * minimum that pads on the left and never cuts digits; in exponent form it also decides how many
 * decimals appear.
 */
#include "platform/pascal_format.h"

#include <gtest/gtest.h>

namespace {

struct FixedCase {
  double value;
  int width, decimals;
  const char* text;
};

TEST(PascalFormat, FixedNotationRoundsHalfAwayAndRightAligns) {
  // 0.125 and 2.5 are exact halves in binary, so they show the rounding away from zero: 2.5 gives
  // 3, where rounding to even would give 2.
  const FixedCase cases[] = {
      {1.5, 10, 4, "    1.5000"}, {0.125, 0, 2, "0.13"},      {-0.125, 0, 2, "-0.13"},
      {2.5, 0, 0, "3"},           {9.9996, 7, 3, " 10.000"},  {123456.0, 4, 1, "123456.0"},
      {-1.0, 8, 3, "  -1.000"},   {0.0, 10, 8, "0.00000000"}, {1e-9, 7, 5, "0.00000"},
      {999.5, 0, 0, "1000"},      {2.675, 0, 2, "2.67"},  // 2.675 is below the half in binary
  };
  for (const auto& c : cases)
    EXPECT_EQ(dos::formatFixed(c.value, c.width, c.decimals), c.text)
        << c.value << ":" << c.width << ":" << c.decimals;
}

TEST(PascalFormat, ExponentFormHasFourExponentDigits) {
  EXPECT_EQ(dos::formatExponent(1.5, 10), " 1.5E+0000");
  EXPECT_EQ(dos::formatExponent(0.0, 10), " 0.0E+0000");
  EXPECT_EQ(dos::formatExponent(-0.00123, 10), "-1.2E-0003");
  EXPECT_EQ(dos::formatExponent(9.96, 10), " 1.0E+0001");  // rounding carries into the exponent
  // Sign place, digit, point and the six characters of the exponent take 9 places, so width 13
  // leaves 4 decimals.
  EXPECT_EQ(dos::formatExponent(12345.678, 13), " 1.2346E+0004");
  EXPECT_EQ(dos::formatExponent(1.5, 4), " 1.5E+0000");  // never narrower than one digit
  EXPECT_EQ(dos::formatExponent(1.5, 12), " 1.500E+0000");
  EXPECT_EQ(dos::formatFixed(1.5, 10, -1), " 1.5E+0000");  // negative decimals: exponent form
}

TEST(PascalFormat, IntegersRightAligned) {
  EXPECT_EQ(dos::formatInteger(0, 2), " 0");
  EXPECT_EQ(dos::formatInteger(-42, 0), "-42");
  // Five digits overrun the width of 3 and still come out whole.
  EXPECT_EQ(dos::formatInteger(12345, 3), "12345");
  EXPECT_EQ(dos::formatInteger(7, 4), "   7");
}

}  // namespace
