// The key script: kestrel never reads the keyboard; every key, number and text comes from
// "protokol.dem", read once from its start, each key after the pause written next to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
  // Plays this text instead of the file (tests).
  void openText(std::string text);

  // Reads a key line: delay, one separator, the key ("#" and a code for special keys).
  std::uint8_t readScriptKey();
  // Reads a pause line and returns true: a wait for any key.
  bool scriptKeyPressed();
  // The next real token, on this line or a later one.
  double readScriptReal();
  // The characters up to the line end, at most maxLength; the position stays before it.
  std::string readScriptText(std::size_t maxLength);
  // Past the next line end; at the end of the script nothing.
  void skipScriptLine();

  // True once the script has nothing left but blanks and line ends.
  bool exhausted();

 private:
  void check();
  // The script has ended where a key was wanted: the keyboard takes over (or, with no
  // keyboard, the program ends).
  std::uint8_t keyAfterScript();

  dos::Machine& machine_;
  dos::TextFile file_;
};
