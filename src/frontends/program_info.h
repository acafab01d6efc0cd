// What a program tells the launcher of itself: its name, its line for --help, how it takes
// its keys and which keys it reads.
#pragma once

#include <span>
#include <string>

#include "frontends/key_help.h"

struct ProgramInfo {
  std::string name{};         // "kestrel", "plover_a", ...
  std::string description{};  // one line for --help
  // Headless keyboard: true reads key bytes from standard input (the viewer from the start,
  // kestrel once its script is used up); false has no keyboard at all.
  bool keyboardFromStdinWhenHeadless = false;
  // The program plays a recorded script (the window title says so until the keyboard takes
  // over).
  bool demonstration = false;
  // The program's keys for --help, under this title.
  std::string keysTitle{};
  std::span<const frontends::KeyHelp> keys{};
};

// What the command line asks of the program itself.
struct ProgramRequest {
  bool keyboard = false;  // --keyboard: no key script; the keyboard from the first key
};
