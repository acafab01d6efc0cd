// kestrel: the post-processor. Its screens are free functions on a Kestrel, which bundles
// the machine, the key script and the program state of one run.
#pragma once

#include "platform/console.h"
#include "platform/machine.h"
#include "shell/key_script.h"
#include "shell/program_state.h"

struct Kestrel {
  dos::Machine& machine;
  KeyScript& script;
  ProgramState& state;

  dos::Console& console() { return machine.console; }
};

// The whole program: start-up, then the main menu until its end entry. Returns the exit
// status (0); a run-time stop leaves it as the exception.
int runKestrel(dos::Machine& machine);

// The same on a given script and state (tests).
int runKestrel(Kestrel& kestrel);
