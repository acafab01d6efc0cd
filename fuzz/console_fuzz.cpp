// The console's formatted writes: any sequence of windows, cursor moves, texts, characters,
// integers and reals with field widths. The cursor stays on the screen and in the window;
// fixed notation reads back within half a unit of its last decimal; the exponent form keeps
// its shape.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/console.h"
#include "platform/pascal_format.h"

namespace {

// Seventeen significant digits identify a double exactly, so a failing value can be reproduced
// from the message.
std::string describe(double value, const std::string& text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return std::string(buffer) + " as \"" + text + "\"";
}

// Widths come from the programs' code, never from input: 255 is more than any of them.
int width(FuzzedDataProvider& in) {
  return in.ConsumeIntegralInRange<int>(-8, 255);
}

// Checks the width for every value, then parses the text back and compares it with the value where
// a double is fine enough for that.
void checkFixed(double value, int w, int decimals) {
  const std::string s = dos::formatFixed(value, w, decimals);
  fuzz::require(static_cast<int>(s.size()) >= w, "fixed notation fills its width");
  if (!std::isfinite(value) || std::fabs(value) > 1e15 || decimals > 15) return;
  const double back = std::strtod(s.c_str(), nullptr);
  const double unit = std::pow(10.0, -decimals);
  // With 2 decimals the unit is 0.01, so 2.345 may read back as 2.34 or 2.35, each 0.005 away. The
  // relative term allows for the rounding of the double itself, which outweighs half a unit when a
  // large value has many decimals.
  fuzz::require(std::fabs(back - value) <= unit * 0.5 + std::fabs(value) * 1e-15 + 1e-300,
                "fixed notation within half a unit", describe(value, s));
}

// Works from the end of the text: the exponent has a fixed length, while padding in front varies
// with the width.
void checkExponent(double value, int w) {
  const std::string s = dos::formatExponent(value, w);
  fuzz::require(static_cast<int>(s.size()) >= w, "exponent form fills its width");
  if (!std::isfinite(value)) return;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // E, the sign and four digits are the last six characters. A text under six characters would
  // wrap this unsigned index, so the size is tested before s[e] is read.
  const std::size_t e = s.size() - 6;
  fuzz::require(s.size() >= 10 && s[e] == 'E' && (s[e + 1] == '+' || s[e + 1] == '-') &&
                    digit(s[e + 2]) && digit(s[e + 3]) && digit(s[e + 4]) && digit(s[e + 5]),
                "E, a sign and four digits");
  // The shortest text accepted has ten characters, such as " 1.5E+0000", with the point at index
  // 2.
  const std::size_t point = s.find('.');
  fuzz::require(point != std::string::npos && point >= 2 && digit(s[point - 1]) &&
                    (s[point - 2] == ' ' || s[point - 2] == '-'),
                "a sign position and one digit before the point");
  // Sign position, digit, point and the six exponent characters take 9 of the width; the rest are
  // decimals, held to 1 through 40. Width 20 gives 11, width 5 still gives 1 and width 255 gives
  // 40.
  const int decimals = w - 9 < 1 ? 1 : w - 9 > 40 ? 40 : w - 9;
  fuzz::require(e - point - 1 == static_cast<std::size_t>(decimals), "the digits the width gives");
  for (std::size_t i = point + 1; i < e; ++i) fuzz::require(digit(s[i]), "digits after the point");
  // Long double, so that the largest reals rounded up still read back.
  const long double back = std::strtold(s.c_str(), nullptr);
  // The bound is relative because the last digit's worth scales with the exponent. For zero it is
  // 0, so zero must read back exactly.
  fuzz::require(std::fabs(back - value) <= std::fabs(value) * (std::pow(10.0L, -decimals) + 1e-15L),
                "exponent form within half a unit", describe(value, s));
}

}  // namespace

// One console lives through the whole input, so each operation starts from the window, cursor and
// colours the earlier ones left. The checks after the switch run after every operation.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  dos::Console console;
  // Picking an operation uses up at least one byte, so the loop ends. An operation that runs out
  // of bytes midway gets the provider's fallback values.
  while (in.remaining_bytes() > 0) {
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
      case 0: {
        // The ranges reach past the 80 by 25 screen on every side, and the edges are drawn
        // independently, so left may exceed right and top may exceed bottom.
        const int l = in.ConsumeIntegralInRange<int>(-2, 90),
                  t = in.ConsumeIntegralInRange<int>(-2, 30);
        const int r = in.ConsumeIntegralInRange<int>(-2, 90),
                  b = in.ConsumeIntegralInRange<int>(-2, 30);
        console.setWindow(l, t, r, b);
        break;
      }
      case 1: {
        // Drawn in a statement of its own: the order in which arguments are evaluated is
        // unspecified, and the same bytes must give the same case under every compiler. The widths
        // below are drawn first for the same reason.
        const int c = in.ConsumeIntegralInRange<int>(-5, 90);
        console.moveCursor(c, in.ConsumeIntegralInRange<int>(-5, 30));
        break;
      }
      case 2: {
        const int w = width(in);
        // Up to 300 characters is more than three full rows of 80, enough to run over several line
        // ends.
        console.write(in.ConsumeRandomLengthString(300), w);
        break;
      }
      case 3: {
        const int w = width(in);
        console.writeChar(in.ConsumeIntegral<std::uint8_t>(), w);
        break;
      }
      case 4: {
        const int w = width(in);
        console.writeInteger(in.ConsumeIntegral<long long>(), w);
        break;
      }
      case 5: {
        const int w = width(in), decimals = in.ConsumeIntegralInRange<int>(-3, 45);
        const double value = in.ConsumeFloatingPoint<double>();
        console.writeReal(value, w, decimals);
        // A negative count of decimals goes to the console only; checkFixed needs a count from 0
        // up for its unit.
        if (decimals >= 0) checkFixed(value, w, decimals);
        break;
      }
      case 6: {
        const int w = width(in);
        const double value = in.ConsumeFloatingPoint<double>();
        console.writeExponent(value, w);
        checkExponent(value, w);
        break;
      }
      case 7:
        console.setTextColor(in.ConsumeIntegral<int>());
        console.setBackground(in.ConsumeIntegral<int>());
        break;
      case 8:
        console.endLine();
        break;
      default:
        console.clearWindow();
        break;
    }
    fuzz::require(console.screenCursorColumn() >= 1 && console.screenCursorColumn() <= 80 &&
                      console.screenCursorRow() >= 1 && console.screenCursorRow() <= 25,
                  "the cursor on the screen");
    // Only the lower bounds are tested for the position within the window; the check above bounds
    // the position on the screen from both sides.
    fuzz::require(console.cursorColumn() >= 1 && console.cursorRow() >= 1,
                  "the cursor in the window");
    fuzz::require(console.textColor() <= 15 && console.background() <= 7, "colours in range");
  }
  return 0;
}
