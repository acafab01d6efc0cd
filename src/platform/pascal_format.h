// Number formatting as the programs' Write statements do it: Pascal field widths.
#pragma once

#include <cstdint>
#include <string>

namespace dos {

// value:width, right-aligned with blanks; width 0 gives the shortest form.
std::string formatInteger(long long value, int width = 0);

// value:width:decimals in fixed notation, rounded half away from zero, right-aligned in width
// (wider when the number needs more).
std::string formatFixed(double value, int width, int decimals);

// value:width in exponent form: blank or "-", one digit, ".", max(width - 9, 1) digits, "E",
// sign and four exponent digits, right-aligned in width. formatExponent(1.5, 10) is
// " 1.5E+0000".
std::string formatExponent(double value, int width);

// Pads text on the left with blanks to width.
std::string padLeft(std::string text, int width);

}  // namespace dos
