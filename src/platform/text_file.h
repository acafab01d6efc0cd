// A text file read with the Pascal rules: lines end in CR LF (a lone CR or LF also ends a
// line; a CR LF is one line end even when a character read took the CR), a character 26 ends the
// text, a character read at the end yields 26. Number reads skip codes 0-32 (but 26) and take a
// token of the characters above 32; an empty token is 0, a malformed one sets the result code 106.
// The first error is kept until ioResult().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input_file.h"
#include "platform/pascal_numbers.h"

namespace dos {

class TextFile : public InputFile {
 public:
  // At the end of the file, or before a character 26.
  bool eof();
  // At a line end (CR or LF) or at eof.
  bool eoln();
  // The next character; 26 at the end of the text (a 26 in the file is not passed).
  std::uint8_t readChar();
  // The characters up to the line end, at most maxLength; the position stays before the line
  // end (or after the last character taken).
  std::string readString(std::size_t maxLength);
  // Past the next line end (CR and an LF right after it, or a lone LF); nothing at eof. The
  // LF of a CR LF whose CR a character read took is passed over: it ends no line of its own.
  void skipLine();
  // Integer token of at most 32 characters: optional sign, decimal digits or "$" and hex
  // digits; 32 bits.
  std::int32_t readInteger();
  // Real token of at most 64 characters: optional sign, digits with an optional point,
  // optional exponent.
  double readReal();
  // True when the next token would be empty (only blanks and line ends before the end).
  bool atEndOfTokens();

  // For scanners of whole files (TextScanner keeps the rules of the reads above): the bytes
  // from the position to the end in memory at once, with afterCr telling whether the byte
  // before them is a CR; false when the file cannot be had so (not a regular file). Then
  // advance takes n of them, which hold lineEnds line ends (CR LF, a lone CR or a lone LF;
  // the last byte a CR when endsWithCr). A file cut shorter than what was read of it is not
  // had so either, and its reading stops with the result code 100.
  bool mapRest(std::string_view& rest, bool& afterCr);
  // Bytes of the rest that are not needed again soon: a mapping's pages given back (any
  // thread may call it; read again, they come from the file).
  void releaseMapped(const std::uint8_t* begin, const std::uint8_t* end) const;
  void advance(std::uint64_t n, std::uint64_t lineEnds, bool endsWithCr);
  // The buffered bytes from the position on (empty at the end).
  std::string_view bufferedBytes();

  // Bytes consumed so far.
  std::uint64_t position() const;
  // Line number (1-based) of the position.
  std::uint64_t lineNumber() const;

 private:
  int peek();
  // The buffered bytes from the position on (refilled when none are left); 0 at the end.
  std::size_t available();
  std::string_view token(std::size_t maxLength);
  std::array<char, 65> token_{};
};

}  // namespace dos
