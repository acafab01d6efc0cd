// The key script: every key, number and text comes from "protokol.dem", read once from its
// start, each key after the pause written next to it. Once the script is used up the keyboard
// takes over: a key is a key press, a number or a text a line typed at the keyboard. The
// person may also end the script early (the host's take-over request, F9): it ends at the
// next read, cutting the pause that runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_file.h"

namespace dos {
class Machine;
}

class KeyScript {
 public:
  explicit KeyScript(dos::Machine& machine);

  // Opens "protokol.dem" in the current directory; a failure is a run-time stop with the
  // open's code.
  void openKeyScript();
  // Plays this text instead of the file (tests; empty: the keyboard from the first key).
  void openText(std::string text);

  // Reads a key line: delay, one separator, the key ("#" and a code for special keys).
  std::uint8_t readScriptKey();
  // Reads a pause line and returns true: a wait for any key.
  bool scriptKeyPressed();
  // The next real token, on this line or a later one. After the script: the next number of
  // a line typed at the keyboard (several may stand on one line; a line that does not parse
  // is asked for again).
  double readScriptReal();
  // The characters up to the line end, at most maxLength; the position stays before it.
  // After the script: a line typed at the keyboard.
  std::string readScriptText(std::size_t maxLength);
  // Past the next line end; at the end of the script nothing (the rest of a typed line of
  // numbers is dropped).
  void skipScriptLine();

  // True once the script has nothing left but blanks and line ends, or was taken over.
  bool exhausted();

 private:
  // True once the person has taken the keyboard; the rest of the script is not read.
  bool takenOver();
  void check();
  // The script has ended where a key was wanted: the keyboard takes over (or, with no
  // keyboard, the program ends).
  std::uint8_t keyAfterScript();
  // A line typed at the keyboard, echoed at the cursor: Backspace takes back the last
  // character, Enter ends the line (the cursor stays after the text). At most maxLength
  // characters, and no more than the rest of the cursor's row holds, so the line never wraps.
  std::string typeLine(std::size_t maxLength);
  // Lines typed until one holds numbers only; the line is then ended on the screen.
  std::vector<double> typeNumberLine();

  dos::Machine& machine_;
  dos::TextFile file_;
  std::vector<double> typedNumbers_;  // of the last line typed, from typedNumbersUsed_ on
  std::size_t typedNumbersUsed_ = 0;
  bool takenOver_ = false;
};
