// What the fuzz targets share: a scratch folder of the process for the files a target reads,
// and a headless machine with the virtual clock and no keyboard on that folder.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/run_time_stop.h"
#include "shell/kestrel.h"
#include "shell/key_script.h"
#include "shell/program_state.h"

namespace fuzz {

// Made at the first call, removed when the process exits.
const std::string& scratchFolder();
// Writes the bytes to name in the scratch folder, replacing what was there.
void writeScratchFile(const std::string& name, std::string_view bytes);

// The machine kestrel and the viewer run on in a target: a fresh one for every input, so no
// state leaks from one input to the next.
struct FuzzMachine {
  FuzzMachine();
  dos::NoKeysHost host;
  dos::Machine machine;
};

// kestrel on a fuzz machine, its key script given as text.
struct FuzzKestrel {
  explicit FuzzKestrel(std::string scriptText);
  FuzzMachine m;
  KeyScript script{m.machine};
  ProgramState state;
  Kestrel kestrel{m.machine, script, state};
};

// Runs f; a run-time stop is one of the outcomes that bad input may have (the end of the
// keys included), so it is taken here. Anything else escapes and is a finding.
template <class F>
void runAllowingStop(F&& f) {
  try {
    f();
  } catch (const dos::RunTimeStop&) {
  }
}

// Aborts with a message when a property does not hold, so libFuzzer keeps the input.
void require(bool holds, const char* what);
// The same, naming the case (the value and the text made of it, say).
void require(bool holds, const char* what, const std::string& detail);

}  // namespace fuzz
