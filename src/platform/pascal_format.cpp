/*
 * Turns numbers into right-aligned text by having snprintf print more digits than are wanted and
 * then rounding the digit string by hand. The two real formats turn away infinities and NaN first,
 * work on the absolute value and put the sign in front at the end, before padLeft fills up the
 * width. A negative count of decimals sends formatFixed on to formatExponent.
 */
#include "platform/pascal_format.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace dos {

namespace {

std::string printfString(const char* format, int precision, double value) {
  int n = std::snprintf(nullptr, 0, format, precision, value);
  // The measured length leaves out the terminator, which the second call writes over the string's
  // own.
  std::string s(static_cast<std::size_t>(n), '\0');
  std::snprintf(s.data(), s.size() + 1, format, precision, value);
  return s;
}

// Adds one unit in the last place of a string of decimal digits; true when it carries out.
bool incrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return false;
    }
  }
  return true;
}

std::string nonFinite(double value, int width) {
  return padLeft(std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF", width);
}

constexpr int kGuardDigits = 20;  // extra digits so halves are seen and rounded away from zero

}  // namespace

std::string padLeft(std::string text, int width) {
  if (width > 0 && static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string formatInteger(long long value, int width) {
  return padLeft(std::to_string(value), width);
}

std::string formatFixed(double value, int width, int decimals) {
  if (!std::isfinite(value)) return nonFinite(value, width);
  if (decimals < 0) return formatExponent(value, width);
  if (decimals > 40) decimals = 40;
  // Taken before rounding: -0.001 with two decimals gives -0.00, while negative zero gets no
  // minus.
  const bool negative = value < 0;
  std::string s = printfString("%.*f", decimals + kGuardDigits, std::fabs(value));
  const std::size_t point = s.find('.');
  std::string intPart = s.substr(0, point);
  std::string frac = s.substr(point + 1);
  // The first dropped digit alone decides: 0.125 with two decimals has 5 there and gives 0.13.
  const bool roundUp = frac[static_cast<std::size_t>(decimals)] >= '5';
  frac.resize(static_cast<std::size_t>(decimals));
  if (roundUp) {
    std::string all = intPart + frac;
    if (incrementDigits(all)) all.insert(0, "1");
    // Split from the right, since a carry lengthens the whole part: 9.996 becomes 999, then 1000,
    // so 10 and 00.
    intPart = all.substr(0, all.size() - frac.size());
    frac = all.substr(all.size() - frac.size());
  }
  std::string out = negative ? "-" : "";
  out += intPart;
  if (decimals > 0) out += "." + frac;
  return padLeft(out, width);
}

std::string formatExponent(double value, int width) {
  if (!std::isfinite(value)) return nonFinite(value, width);
  // Sign, first digit, point and the six characters of the exponent take nine places.
  const int digits = width - 9 > 1 ? (width - 9 > 40 ? 40 : width - 9) : 1;
  const bool negative = value < 0;
  std::string mantissa;  // all significant digits, first one before the point
  int exponent = 0;
  if (value != 0) {
    std::string s = printfString("%.*e", digits + kGuardDigits, std::fabs(value));
    const std::size_t e = s.find('e');
    exponent = std::stoi(s.substr(e + 1));
    mantissa = s.substr(0, 1) + s.substr(2, static_cast<std::size_t>(digits) + kGuardDigits);
    const bool roundUp = mantissa[static_cast<std::size_t>(digits) + 1] >= '5';
    mantissa.resize(static_cast<std::size_t>(digits) + 1);
    if (roundUp && incrementDigits(mantissa)) {
      // A carry out moves the point: 9.96 at width 10 goes from 99 to 100, is cut to 10, and gives
      // 1.0E+0001.
      mantissa.insert(0, "1");
      mantissa.pop_back();
      ++exponent;
    }
  } else {
    mantissa.assign(static_cast<std::size_t>(digits) + 1, '0');
  }
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  std::string out = negative ? "-" : " ";
  out += mantissa.substr(0, 1) + "." + mantissa.substr(1) + exp;
  return padLeft(out, width);
}

}  // namespace dos
