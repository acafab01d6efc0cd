// A fast reader of a result file's body with the text file's own rules (characters, line
// skips, number tokens, the character 26 at the end), working on the buffered bytes so that
// large files are read at the speed of the disk. It counts the line ends it takes (CR LF, a
// lone CR, a lone LF), for messages that name a line.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/dos_path.h"
#include "platform/text_file.h"

class BodyScanner {
 public:
  explicit BodyScanner(dos::TextFile& file)
      : file_(file), line_(file.lineNumber()), syncedLine_(line_) {}
  ~BodyScanner() { sync(); }
  BodyScanner(const BodyScanner&) = delete;
  BodyScanner& operator=(const BodyScanner&) = delete;

  bool eof() {
    const int c = peek();
    return c < 0 || c == kEndOfText;
  }

  std::uint8_t readChar() {
    const int c = peek();
    if (c < 0 || c == kEndOfText) return kEndOfText;
    ++p_;
    taken(static_cast<std::uint8_t>(c));
    return static_cast<std::uint8_t>(c);
  }

  // Past the next line end: CR with an LF right after it, a lone CR or a lone LF.
  void skipLine() {
    for (;;) {
      if (p_ == end_ && !refill()) return;
      const std::uint8_t* p = p_;
      while (p<end_&& * p> kEndOfText) ++p;
      if (p != p_) afterCr_ = false;
      p_ = p;
      if (p_ == end_) continue;
      const std::uint8_t c = *p_;
      if (c == kEndOfText) return;
      ++p_;
      taken(c);
      if (c == '\n') return;
      if (c == '\r') {
        if (peek() == '\n') {
          ++p_;
          taken('\n');
        }
        return;
      }
    }
  }

  // True when no token is left (only blanks and line ends before the end).
  bool atEndOfTokens() {
    skipBlanks();
    const int c = peek();
    return c < 0 || c == kEndOfText;
  }

  // The number reads of the text file: an empty token is 0, a malformed one sets error().
  double readReal() {
    const std::string_view t = token(64);
    double v = 0;
    if (!t.empty() && !quickReal(t, v) && !dos::parsePascalReal(t, v)) {
      error_ = dos::kInvalidNumber;
      v = 0;
    }
    return v;
  }
  std::int32_t readInteger() {
    const std::string_view t = token(32);
    std::int32_t v = 0;
    if (!t.empty() && !quickInteger(t, v) && !dos::parsePascalInteger(t, v)) {
      error_ = dos::kInvalidNumber;
      v = 0;
    }
    return v;
  }

  // A summary line read at once, from the character after its code to the start of the next
  // line: the label's other 19 characters, the seven tokens (maximum, two integers, minimum,
  // two integers, third value) and the rest of the line. Taken only when the whole line is
  // buffered, lies on one line and is well formed, so that the reads one by one would give
  // the same; otherwise nothing is taken and false is returned.
  bool quickSummaryLine(double (&values)[3]) {
    const std::uint8_t* p = p_;
    const std::uint8_t* const end = end_;
    if (end - p < 19) return false;
    for (const std::uint8_t* const label = p + 19; p < label; ++p)
      if (*p == '\n' || *p == '\r' || *p == kEndOfText) return false;
    for (int t = 0; t < 7; ++t) {
      while (p < end && *p <= ' ') {
        if (*p == '\n' || *p == '\r' || *p == kEndOfText) return false;
        ++p;
      }
      // The number is read where it stands; it must be the whole token, of at most 32
      // characters, and end before the end of the buffer.
      const char* q = reinterpret_cast<const char*>(p);
      const char* const qEnd = reinterpret_cast<const char*>(end);
      std::int32_t ignored;
      if (!(t % 3 == 0 ? quickReal(q, qEnd, values[t / 3]) : quickInteger(q, qEnd, ignored)))
        return false;
      const auto* next = reinterpret_cast<const std::uint8_t*>(q);
      if (next == end || *next > ' ' || next - p > 32) return false;
      p = next;
    }
    for (;; ++p) {
      if (p == end) return false;
      const std::uint8_t c = *p;
      if (c > kEndOfText) continue;
      if (c == kEndOfText) return false;
      if (c == '\n') break;
      if (c == '\r') {
        if (p + 1 == end) return false;
        ++line_;
        if (p[1] != '\n') {
          p_ = p + 1;  // a lone CR ends the line
          afterCr_ = true;
          return true;
        }
        p_ = p + 2;
        afterCr_ = false;
        return true;
      }
    }
    p_ = p + 1;  // an LF after other characters
    ++line_;
    afterCr_ = false;
    return true;
  }

  // The first number error since the last call, then 0.
  int takeError() {
    const int e = error_;
    error_ = 0;
    return e;
  }
  // Line number (1-based) of the position.
  std::uint64_t lineNumber() const { return line_; }

 private:
  static constexpr int kEndOfText = 26;

  // The common token forms, decided in one pass with exactly the result of the full parse;
  // false leaves the token to it (which also refuses what is malformed).
  static bool quickReal(std::string_view t, double& value) {
    const char* p = t.data();
    return quickReal(p, t.data() + t.size(), value) && p == t.data() + t.size();
  }
  static bool quickInteger(std::string_view t, std::int32_t& value) {
    const char* p = t.data();
    return quickInteger(p, t.data() + t.size(), value) && p == t.data() + t.size();
  }

  // A real at p in one of the common forms, p left after it: an optional sign, at most 15
  // digits with an optional point, an optional exponent of at most four digits, a power of
  // ten within 10^22. Below 10^15 the mantissa and the power of ten are exact, so one
  // rounding gives the correctly rounded value, as the full parse does.
  static bool quickReal(const char*& p, const char* end, double& value) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (p == end) return false;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    std::uint64_t mantissa = 0;
    int digits = digitRun(p, end, mantissa), exponent = 0;
    if (p < end && *p == '.') {
      ++p;
      const int fraction = digitRun(p, end, mantissa);
      digits += fraction;
      exponent = -fraction;
    }
    if (digits == 0 || digits > 15) return false;
    if (p < end && (*p == 'E' || *p == 'e')) {
      ++p;
      const bool negativeExponent = p < end && *p == '-';
      if (p < end && (*p == '-' || *p == '+')) ++p;
      int e = 0, expDigits = 0;
      for (; p < end && isDigit(*p) && expDigits < 4; ++p, ++expDigits) e = e * 10 + (*p - '0');
      if (expDigits == 0) return false;
      exponent += negativeExponent ? -e : e;
    }
    if (exponent < -22 || exponent > 22) return false;
    double v = static_cast<double>(static_cast<std::int64_t>(mantissa));
    v = exponent < 0 ? v / kPowers[-exponent] : v * kPowers[exponent];
    value = negative ? -v : v;
    return true;
  }

  // Decimal digits only, at most nine.
  static bool quickInteger(const char*& p, const char* end, std::int32_t& value) {
    std::uint64_t v = 0;
    const char* const start = p;
    const int n = digitRun(p, end, v);
    if (n == 0 || n > 9) {
      p = start;
      return false;
    }
    value = static_cast<std::int32_t>(v);
    return true;
  }

  // Takes the run of decimal digits at p into value (value * 10^n + the digits), eight at a
  // time while eight bytes are left; returns n. Past 16 digits value means nothing (the
  // callers refuse such runs).
  static int digitRun(const char*& p, const char* end, std::uint64_t& value) {
    static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};
    int n = 0;
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      // Each digit byte becomes 0..9; the high bit of nonDigit marks every other byte.
      const std::uint64_t t = w ^ 0x3030303030303030ull;
      const std::uint64_t nonDigit =
          (((t & 0x7f7f7f7f7f7f7f7full) + 0x7676767676767676ull) | t) & 0x8080808080808080ull;
      const int k = nonDigit ? __builtin_ctzll(nonDigit) >> 3 : 8;
      if (k > 0) {
        // The k digits to the top bytes (the first digit is the lowest byte), then pairs,
        // quads and the eight combined.
        std::uint64_t d = t << (8 * (8 - k));
        d = (d * 10 + (d >> 8)) & 0x00ff00ff00ff00ffull;
        d = (d * 100 + (d >> 16)) & 0x0000ffff0000ffffull;
        d = (d * 10000 + (d >> 32)) & 0xffffffffull;
        value = value * kScale[k] + d;
        p += k;
        n += k;
      }
      if (k < 8 || n > 16) return n;
    }
    for (; p < end && isDigit(*p); ++p, ++n)
      value = value * 10 + static_cast<std::uint64_t>(*p - '0');
    return n;
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  int peek() {
    if (p_ == end_ && !refill()) return -1;
    return *p_;
  }

  bool refill() {
    sync();
    const std::string_view w = file_.bufferedBytes();
    begin_ = p_ = reinterpret_cast<const std::uint8_t*>(w.data());
    end_ = p_ + w.size();
    return !w.empty();
  }

  // Hands the bytes taken back to the file, with the line ends counted in them.
  void sync() {
    file_.consumeBytes(static_cast<std::size_t>(p_ - begin_), line_ - syncedLine_, afterCr_);
    begin_ = p_;
    syncedLine_ = line_;
  }

  // Counts the line end that a taken byte makes: a CR, or an LF not right after a CR.
  void taken(std::uint8_t c) {
    if (c == '\r') {
      ++line_;
      afterCr_ = true;
      return;
    }
    if (c == '\n' && !afterCr_) ++line_;
    afterCr_ = false;
  }

  void skipBlanks() {
    for (;;) {
      if (p_ == end_ && !refill()) return;
      const std::uint8_t c = *p_;
      if (c > ' ' || c == kEndOfText) return;
      taken(c);
      ++p_;
    }
  }

  // Blanks and line ends first, then at most maxLength characters above the blank. A token
  // that runs across the end of the buffer is gathered in token_.
  std::string_view token(std::size_t maxLength) {
    skipBlanks();
    const std::uint8_t* start = p_;
    std::size_t n = 0;
    while (p_ < end_ && n < maxLength && (*p_ > ' ')) ++p_, ++n;
    if (n > 0) afterCr_ = false;
    if (p_ < end_ || n == maxLength) return {reinterpret_cast<const char*>(start), n};
    for (std::size_t i = 0; i < n; ++i) token_[i] = static_cast<char>(start[i]);
    while (n < maxLength) {
      const int c = peek();
      if (c <= ' ') break;
      token_[n++] = static_cast<char>(c);
      ++p_;
      afterCr_ = false;
    }
    return {token_, n};
  }

  dos::TextFile& file_;
  const std::uint8_t* begin_ = nullptr;
  const std::uint8_t* p_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::uint64_t line_;
  std::uint64_t syncedLine_;  // line_ when the bytes taken were last handed back
  bool afterCr_ = false;      // the last byte taken was a CR
  int error_ = 0;
  char token_[64] = {};
};
