// The fast reader of Pascal text beside TextFile: the same rules (characters, line skips,
// number tokens, the character 26 that ends the text, line ends CR LF, a lone CR or a lone
// LF), over bytes in memory at once, so that files of hundreds of megabytes are read at the
// speed of memory and can be read in chunks at the same time.
//
// The bytes may be a whole text (final: its end is the end of the file) or a chunk of one that
// ends right after an LF (not final: the reader stops there, and its caller goes on in the
// next chunk from where the reads stood). Reads never run past the end of a chunk: at its end
// atChunkEnd() is true and the caller must not read on.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/byte_masks.h"
#include "platform/line_ends.h"
#include "platform/pascal_numbers.h"
#include "platform/summary_layout.h"

namespace dos {

class TextScanner {
 public:
  static constexpr std::uint8_t kEndOfText = 26;

  // afterCr: the byte before begin was a CR (an LF at begin then ends no line).
  TextScanner(const std::uint8_t* begin, const std::uint8_t* end, bool final, bool afterCr = false)
      : begin_(begin), p_(begin), end_(end), final_(final), afterCr_(afterCr) {}

  // At the end of a chunk that is not the whole rest of the text: the caller stops here.
  bool atChunkEnd() const { return p_ == end_ && !final_; }
  // At the end of the text (the end of the file, or a character 26).
  bool eof() const { return p_ == end_ ? final_ : *p_ == kEndOfText; }

  // The next character; 26 at the end of the text.
  std::uint8_t readChar() {
    if (p_ == end_ || *p_ == kEndOfText) return kEndOfText;
    const std::uint8_t c = *p_++;
    taken(c);
    return c;
  }

  // Past the next line end: CR with an LF right after it, a lone CR or a lone LF; nothing at
  // the end of the text. The LF of a CR LF whose CR a character read took ends no line of its
  // own and is passed over. False when the chunk ended first: the line goes on in the next
  // chunk, where the caller skips on.
  bool skipLine() {
    if (afterCr_ && p_ < end_ && *p_ == '\n') {
      ++p_;
      afterCr_ = false;
    }
    const std::uint8_t* p = findLineEnd(p_, end_);
    if (p != p_) afterCr_ = false;
    p_ = p;
    if (p_ == end_) return final_;
    if (*p_ == kEndOfText) return true;
    const std::uint8_t c = *p_++;
    ++lineEnds_;
    afterCr_ = c == '\r';
    if (afterCr_ && p_ < end_ && *p_ == '\n') {
      ++p_;
      afterCr_ = false;
    }
    return true;
  }

  // Blanks and line ends (codes 0 to 32 but 26), as a number read skips them.
  void skipBlanks() {
    while (p_ < end_) {
      const std::uint8_t c = *p_;
      if (c > ' ' || c == kEndOfText) return;
      taken(c);
      ++p_;
    }
  }

  // True when no token is left (only blanks and line ends before the end of the text).
  bool atEndOfTokens() {
    skipBlanks();
    return eof();
  }

  // The number reads of the text file: an empty token is 0, a malformed one sets error().
  double readReal() {
    // A number in a common form that is the whole token is read where it stands.
    skipBlanks();
    const char* q = asChars(p_);
    double quickValue;
    if (quick::shortDecimal(q, asChars(end_), quickValue)) {  // a time as the solver writes it
      p_ = reinterpret_cast<const std::uint8_t*>(q);
      afterCr_ = false;
      return quickValue;
    }
    if (quick::real(q, asChars(end_), quickValue) && q != asChars(end_) &&
        static_cast<std::uint8_t>(*q) <= ' ' && q - asChars(p_) <= 64) {
      p_ = reinterpret_cast<const std::uint8_t*>(q);
      afterCr_ = false;
      return quickValue;
    }
    const std::string_view t = token(64);
    double v = 0;
    if (!t.empty() && !readPascalReal(t, v)) {
      error_ = true;
      v = 0;
    }
    return v;
  }
  std::int32_t readInteger() {
    const std::string_view t = token(32);
    std::int32_t v = 0;
    if (!t.empty() && !readPascalInteger(t, v)) {
      error_ = true;
      v = 0;
    }
    return v;
  }

  // A summary line of a result file read at once, from the character after its code to the
  // start of the next line: the label's other 19 characters, the first `tokens` of its seven
  // tokens (a real, two integers, a real, two integers, a real: values takes the reals) and
  // the rest of the line. Taken only when the line is well formed and ends before the end of
  // the bytes, so that the reads one by one would give the same; otherwise nothing is taken
  // and false is returned. Bit i of `wanted` clear: values[i] may be left as it was (the
  // token is only checked). A line of seven tokens in the layout of one read before it is
  // checked against that layout (SummaryLayout) before its tokens are looked for.
  bool quickSummaryLine(double (&values)[3], int tokens = 7, unsigned wanted = 7) {
    static constexpr std::uint8_t kInOrder[3] = {0, 1, 2};
    if (tokens == 7 && layoutLine(values, kInOrder, wanted)) return true;
    return summaryLineFound(values, tokens, wanted);
  }
  // The same for a line of seven tokens, with each wanted real going to row[slots[k]]
  // rather than values[k] (where a wanted real goes may be written also when the line is not
  // taken, as values may).
  bool quickSummaryLine(double* row, const std::uint8_t (&slots)[3], unsigned wanted) {
    if (layoutLine(row, slots, wanted)) return true;
    double values[3];
    if (!summaryLineFound(values, 7, wanted)) return false;
    for (int k = 0; k < 3; ++k)
      if (wanted & (1u << k)) row[slots[k]] = values[k];
    return true;
  }

  // True when a number read since the last call did not parse; then false again.
  bool takeError() {
    const bool e = error_;
    error_ = false;
    return e;
  }

  // Bytes taken from the start, and the line ends among them.
  std::uint64_t offset() const { return static_cast<std::uint64_t>(p_ - begin_); }
  std::uint64_t lineEnds() const { return lineEnds_; }
  // The last byte taken was a CR.
  bool afterCr() const { return afterCr_; }

 private:
  static const char* asChars(const std::uint8_t* p) { return reinterpret_cast<const char*>(p); }

  // The summary line found token by token: in the window, or byte by byte.
  bool summaryLineFound(double (&values)[3], int tokens, unsigned wanted) {
    if (tokens == 7 ? summaryLineInWindow<7>(values, wanted)
                    : tokens == 4 && summaryLineInWindow<4>(values, wanted))
      return true;
    const std::uint8_t* p = p_;
    const std::uint8_t* const end = end_;
    if (end - p < 19) return false;
    if (findLineEnd(p, p + 19) != p + 19) return false;  // the label lies on the line
    p += 19;
    for (int t = 0; t < tokens; ++t) {
      while (p < end && *p <= ' ') {
        if (*p == '\n' || *p == '\r' || *p == kEndOfText) return false;
        ++p;
      }
      // The number is read where it stands; it must be the whole token, of at most 32
      // characters, and end before the end of the bytes.
      const char* q = reinterpret_cast<const char*>(p);
      const char* const qEnd = reinterpret_cast<const char*>(end);
      std::int32_t ignored;
      if (!(t % 3 == 0 ? quick::real(q, qEnd, values[t / 3]) : quick::integer(q, qEnd, ignored)))
        return false;
      const auto* next = reinterpret_cast<const std::uint8_t*>(q);
      if (next == end || *next > ' ' || next - p > 32) return false;
      p = next;
    }
    p = findLineEnd(p, end);
    if (p == end || *p == kEndOfText) return false;
    if (*p == '\r' && p + 1 == end) return false;
    ++lineEnds_;
    afterCr_ = false;
    if (*p == '\r') {
      if (p[1] == '\n') {
        p_ = p + 2;
      } else {
        p_ = p + 1;  // a lone CR ends the line
        afterCr_ = true;
      }
      return true;
    }
    p_ = p + 1;  // an LF after other characters
    return true;
  }

  // The line in the layout of the last one learnt, if there is one and it is of it.
  bool layoutLine(double* row, const std::uint8_t (&slots)[3], unsigned wanted) {
    if (!layout_.known) return false;
    if (summaryLineOfLayout(row, slots, wanted)) {
      layoutMisses_ = 0;
      return true;
    }
    ++layoutMisses_;
    return false;
  }

  // The summary line in the layout of the last one read from the window.
  bool summaryLineOfLayout(double* row, const std::uint8_t (&slots)[3], unsigned wanted) {
    constexpr std::ptrdiff_t kLabel = 19;
    if (end_ - p_ < kLabel + SummaryLayout::kWindow + 8) return false;
    if ((belowBlank16(p_) | belowBlank16(p_ + kLabel - 16)) != 0) return false;
    const std::uint8_t* const base = p_ + kLabel;
    if (!layout_.read(base, wanted, row, slots)) return false;  // else the other readers decide
    p_ = base + layout_.end;
    ++lineEnds_;
    afterCr_ = false;
    return true;
  }

  // The summary line as the solver writes it, found by masks rather than byte by byte: a
  // label without control bytes, then the tokens and an LF or CR LF within 64 bytes, only
  // blanks between them. False (nothing taken) for any other line.
  template <int Tokens>
  bool summaryLineInWindow(double (&values)[3], unsigned wanted) {
    constexpr std::ptrdiff_t kLabel = 19, kWindow = 64;
    const std::uint8_t* const base = p_ + kLabel;
    // The window, the LF of a CR at its end and the word a short token is read by.
    if (end_ - p_ < kLabel + kWindow + 8) return false;
    if ((belowBlank16(p_) | belowBlank16(p_ + kLabel - 16)) != 0) return false;
    const ByteMasks m = byteMasks64(base);
    if (m.below == 0) return false;
    const int at = __builtin_ctzll(m.below);
    std::ptrdiff_t lineEnd = 1;
    if (base[at] == '\r' && base[at + 1] == '\n') {
      lineEnd = 2;
    } else if (base[at] != '\n') {
      return false;
    }
    const std::uint64_t inLine = m.above & ((std::uint64_t{1} << at) - 1);
    // Reals at 0, 3 and 6, integers between: each token's kind known where it is read.
    WindowTokens w{base, inLine & ~(inLine << 1), inLine & ~(inLine >> 1)};
    const bool read = windowTokens(w, values, wanted, std::make_integer_sequence<int, Tokens>{});
    if (!read) return false;
    // Another layout is learnt at once, then ever more rarely while the lines keep to none:
    // lines of no common layout do not pay for learning each.
    if (Tokens == 7 && (layoutMisses_ & (layoutMisses_ - 1)) == 0)
      layout_.learn(base, inLine & ~(inLine << 1), inLine & ~(inLine >> 1), at,
                    static_cast<int>(lineEnd));
    p_ = base + at + lineEnd;
    ++lineEnds_;
    afterCr_ = false;
    return true;
  }

  // The tokens of a window still to read: the first and the last byte of each, as bits.
  struct WindowTokens {
    const std::uint8_t* base;
    std::uint64_t starts, lasts;
  };

  template <int... T>
  static bool windowTokens(WindowTokens& w, double (&values)[3], unsigned wanted,
                           std::integer_sequence<int, T...>) {
    return (windowToken<T>(w, values, wanted) && ...);
  }

  // Token T of the line: a real at 0, 3 and 6, an integer between.
  template <int T>
  [[gnu::always_inline]] static bool windowToken(WindowTokens& w, double (&values)[3],
                                                 unsigned wanted) {
    if (w.starts == 0) return false;  // the tokens go on in the next line
    const int first = __builtin_ctzll(w.starts), last = __builtin_ctzll(w.lasts);
    w.starts &= w.starts - 1;
    w.lasts &= w.lasts - 1;
    const char* q = asChars(w.base + first);
    const auto length = static_cast<std::size_t>(last - first + 1);
    constexpr bool kReal = T % 3 == 0;
    constexpr int kSlot = T / 3;
    if (kReal ? quick::fixedExponentToken(q, length,
                                          wanted & (1u << kSlot) ? &values[kSlot] : nullptr)
              : quick::shortDigitsToken(q, length))
      return true;
    return otherToken(kReal, std::string_view(q, length), values[kSlot]);
  }

  // A token of the window in another form: read as the reads one by one would.
  [[gnu::noinline]] static bool otherToken(bool real, std::string_view token, double& value) {
    if (token.size() > 32) return false;  // read one by one it would be two tokens
    std::int32_t ignored;
    return real ? readPascalReal(token, value) : readPascalInteger(token, ignored);
  }

  // Counts the line end that a taken byte makes: a CR, or an LF not right after a CR.
  void taken(std::uint8_t c) {
    if (c == '\r') {
      ++lineEnds_;
      afterCr_ = true;
      return;
    }
    if (c == '\n' && !afterCr_) ++lineEnds_;
    afterCr_ = false;
  }

  // Blanks and line ends first, then at most maxLength characters above the blank. A token
  // never runs past the end of a chunk, which ends after an LF.
  std::string_view token(std::size_t maxLength) {
    skipBlanks();
    const std::uint8_t* start = p_;
    std::size_t n = 0;
    while (p_ < end_ && n<maxLength&& * p_> ' ') ++p_, ++n;
    if (n > 0) afterCr_ = false;
    return {reinterpret_cast<const char*>(start), n};
  }

  const std::uint8_t* begin_;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  bool final_;
  bool afterCr_;
  bool error_ = false;
  std::uint64_t lineEnds_ = 0;
  SummaryLayout layout_;            // of a summary line read from the window
  std::uint32_t layoutMisses_ = 0;  // lines since the last one in the layout
};

}  // namespace dos
