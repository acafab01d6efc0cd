// The layout that a result file's writer gives all its summary lines: the seven tokens at the
// same places, the reals in the solver's form ±d.ddddddE±dd. Learnt from a line read token by
// token, it lets each next line of that layout be checked a class of bytes at a time, with no
// search for its tokens: what it lets pass, the reads one by one read alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/byte_masks.h"
#include "platform/pascal_numbers.h"

// x86-64 machines class the window with AVX2 or AVX-512 where they have them; the code for
// those is chosen at run time, so that the build still runs on any x86-64.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SUITE_WIDE_VECTORS 1
#endif

namespace dos {

struct SummaryLayout {
  static constexpr int kWindow = 64;  // the bytes after the label that it covers

  // What each byte of the window must be (bit i for byte i; those after the line end are free).
  std::uint64_t digits = 0;   // a digit
  std::uint64_t blanks = 0;   // a blank
  std::uint64_t matched = 0;  // the pattern's byte
  std::uint64_t signs = 0;    // a blank or the pattern's byte (a sign)
  std::uint64_t ints = 0;     // a blank or a digit, and no digit right before a blank
  // The pattern: byte i matches when (byte - sub[i]) & mask[i] == want[i].
  std::array<std::uint8_t, kWindow> sub{};
  std::array<std::uint8_t, kWindow> mask{};
  std::array<std::uint8_t, kWindow> want{};
  std::array<std::uint8_t, 3> realAt{};  // each real's first digit
  // The byte before it where a sign may stand; where none may, its first digit (no sign).
  std::array<std::uint8_t, 3> signAt{};
  // As bits: the byte of each real's sign (or its first digit), and of its exponent's sign.
  std::uint64_t signBits = 0, exponentSignBits = 0;
  std::uint8_t end = 0;  // the byte after the line end
  bool known = false;

  // The byte vectors the window is classed with: SSE2, or wider ones where the CPU has them
  // and fused multiply-adds (chosen when the layout is learnt).
  enum class Vectors : std::uint8_t { Sse2, Avx2, Avx512 };
  Vectors vectors = Vectors::Sse2;
  static Vectors widestVectors();

  // The window at base (kWindow bytes readable) is of the layout: true, with each wanted
  // real (bit k of wanted: the kth) in row[slots[k]]. False when it is not, or when a wanted
  // real's exponent is beyond one exact scaling (the other readers decide); the row may then
  // be changed where a wanted real goes.
  bool read(const std::uint8_t* base, unsigned wanted, double* row,
            const std::uint8_t (&slots)[3]) const {
    return readWith(vectors, base, wanted, row, slots);
  }
  // The same with the given vectors, which the CPU must have.
  bool readWith(Vectors v, const std::uint8_t* base, unsigned wanted, double* row,
                const std::uint8_t (&slots)[3]) const {
#if defined(SUITE_WIDE_VECTORS)
    if (v == Vectors::Avx512) return readAvx512(base, wanted, row, slots);
    if (v == Vectors::Avx2) return readAvx2(base, wanted, row, slots);
#else
    static_cast<void>(v);
#endif
    if (!fitsIn(byteClasses64(base, sub.data(), mask.data(), want.data()))) return false;
    for (int k = 0; k < 3; ++k) {
      if (!(wanted & (1u << k))) continue;
      const bool negative = base[signAt[k]] == '-';
      if (!quick::solverFormValue(reinterpret_cast<const char*>(base + realAt[k]), negative,
                                  row[slots[k]]))
        return false;
    }
    return true;
  }
  // Seven-digit mantissas scaled by the power of ten of the given index (see
  // quick::solverFormDigits) as the reads with the given vectors scale them: with the wider
  // ones, by multiplications that give the division's value without its cost. For the tests,
  // which hold every width to the division for every mantissa and power.
  static void scaledWith(Vectors v, int index, const std::uint32_t* mantissas, std::size_t n,
                         double* out);

  // The window's bytes in their classes are of the layout.
  bool fitsIn(const ByteClasses& c) const {
    const std::uint64_t bad = (digits & ~c.digits) | (blanks & ~c.blanks) | (matched & ~c.matches) |
                              (signs & ~(c.blanks | c.matches)) | (ints & ~(c.blanks | c.digits)) |
                              (ints & c.digits & c.blanks >> 1);
    return bad == 0;
  }

  // Learns the layout of the line whose window is at base, from the first and the last bytes
  // of its tokens (as bits) and its line end at `at`, lineEnd bytes long (LF or CR LF), all
  // within the window. Unknown when the line has other than seven tokens, a real in another
  // form or an integer that may be too long.
  void learn(const std::uint8_t* base, std::uint64_t starts, std::uint64_t lasts, int at,
             int lineEnd) {
    *this = SummaryLayout{};
    if (at + lineEnd > kWindow) return;
    int from = 0;  // the first byte after the token before
    for (int t = 0; t < 7; ++t) {
      if (starts == 0) return;
      const int first = __builtin_ctzll(starts), last = __builtin_ctzll(lasts);
      starts &= starts - 1;
      lasts &= lasts - 1;
      if (t % 3 == 0) {
        const int form = last - 11;
        if (form < from || first < form - 1 || base[form + 1] != '.' || base[form + 8] != 'E')
          return;
        // The byte before the form holds a sign or a blank, but a blank that parts the real
        // from the token before it.
        const int sign = form - 1;
        blanks |= range(from, sign);
        realAt[t / 3] = static_cast<std::uint8_t>(form);
        signAt[t / 3] = static_cast<std::uint8_t>(form);
        if (t > 0 && sign == from) {
          blanks |= bit(sign);
        } else if (sign >= from) {
          signs |= bit(sign);
          pattern(sign, '+', 0xfd, 0);  // + or -
          signAt[t / 3] = static_cast<std::uint8_t>(sign);
        }
        signBits |= bit(signAt[t / 3]);
        exponentSignBits |= bit(form + 9);
        digits |= bit(form) | range(form + 2, form + 8) | bit(form + 10) | bit(form + 11);
        exact(form + 1, '.');
        exact(form + 8, 'E');
        matched |= bit(form + 9);
        pattern(form + 9, '+', 0xfd, 0);
      } else {
        // A blank, then at most nine digits (any such is an integer) after blanks.
        if (last - from > 9) return;
        blanks |= bit(from);
        ints |= range(from + 1, last);
        digits |= bit(last);
      }
      from = last + 1;
    }
    if (starts != 0) return;  // more tokens follow
    blanks |= range(from, at);
    if (lineEnd == 2) exact(at++, '\r');
    exact(at, '\n');
    end = static_cast<std::uint8_t>(at + 1);
    vectors = widestVectors();
    known = true;
  }

 private:
#if defined(SUITE_WIDE_VECTORS)
  bool readAvx2(const std::uint8_t* base, unsigned wanted, double* row,
                const std::uint8_t (&slots)[3]) const;
  bool readAvx512(const std::uint8_t* base, unsigned wanted, double* row,
                  const std::uint8_t (&slots)[3]) const;
#endif
  static std::uint64_t bit(int i) {
    return std::uint64_t{1} << i;
  }
  // Bytes from, ..., to - 1.
  static std::uint64_t range(int from, int to) {
    return from < to ? ((std::uint64_t{1} << (to - from)) - 1) << from : 0;
  }
  void pattern(int i, std::uint8_t s, std::uint8_t m, std::uint8_t w) {
    sub[static_cast<std::size_t>(i)] = s;
    mask[static_cast<std::size_t>(i)] = m;
    want[static_cast<std::size_t>(i)] = w;
  }
  void exact(int i, std::uint8_t c) {
    matched |= bit(i);
    pattern(i, 0, 0xff, c);
  }
};

}  // namespace dos
