// kestrel: the post-processor. Its screens are free functions on a Kestrel, which bundles
// the machine, the key script and the program state of one run (shell/run_kestrel.h runs it).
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
