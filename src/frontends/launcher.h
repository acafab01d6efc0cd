// Starts a program on the machine with the frontend the options choose, and turns its end
// (normal or a run-time stop) into the process's exit status.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "frontends/key_help.h"

namespace dos {
class Machine;
}

struct ProgramInfo {
  std::string name;         // "kestrel", "plover_a", ...
  std::string description;  // one line for --help
  // Headless keyboard: true reads key bytes from standard input (the viewer from the start,
  // kestrel once its script is used up); false has no keyboard at all.
  bool keyboardFromStdinWhenHeadless = false;
  // The program plays a recorded script (the window title says so until the keyboard takes
  // over).
  bool demonstration = false;
  // The program's keys for --help, under this title.
  std::string keysTitle;
  std::span<const frontends::KeyHelp> keys;
};

int launch(int argc, char** argv, const ProgramInfo& info,
           const std::function<int(dos::Machine&)>& program);
