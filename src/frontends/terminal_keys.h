// Turns the bytes a terminal sends for keys into PC key codes: arrows, function and editing keys
// become 0 and their scan code, Enter 13, Backspace 8, a lone Esc 27, and UTF-8 characters their
// code page 866 byte.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace frontends {

class TerminalKeyParser {
 public:
  // Parses bytes as they come; complete keys are appended to keys. An unfinished sequence (a
  // lone ESC, half a UTF-8 character) is kept until more bytes or timeout().
  void feed(std::string_view bytes, std::deque<std::uint8_t>& keys);
  // True while an unfinished sequence waits for the rest.
  bool waiting() const { return !pending_.empty(); }
  // No more bytes came in time: a lone ESC is the Esc key, the rest of an unfinished sequence
  // is parsed on its own.
  void timeout(std::deque<std::uint8_t>& keys);

 private:
  // Parses from the start of pending_ while whole keys are there.
  void parse(std::deque<std::uint8_t>& keys);

  std::string pending_;
  bool afterCr_ = false;  // an LF right after CR belongs to the same Enter
};

}  // namespace frontends
