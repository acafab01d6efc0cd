// What the fuzz targets share: a scratch folder of the process for the files a target reads,
// and a headless machine with the virtual clock and no keyboard on that folder.
#pragma once

#include <cstdint>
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
// state leaks from one input to the next. threads: those that read large files (0: one per
// core).
struct FuzzMachine {
  explicit FuzzMachine(unsigned threads = 0);
  dos::NoKeysHost host;
  dos::Machine machine;
};

// kestrel on a fuzz machine, its key script given as text.
struct FuzzKestrel {
  explicit FuzzKestrel(std::string scriptText, unsigned threads = 0);
  FuzzMachine m;
  KeyScript script{m.machine};
  ProgramState state;
  Kestrel kestrel{m.machine, script, state};
};

// Chunked reading for small inputs, from a byte of the input: several threads, chunks of a
// few lines (their size, and how far a guessed walk looks for the main one, from the byte),
// so that a few hundred bytes are read as a large file is.
void readInSmallChunks(dos::Machine& machine, std::uint8_t choice);

// The text screen at every wait of a machine, one screen after another: what a person saw,
// for comparing two runs.
struct ScreenLog : dos::MachineObserver {
  explicit ScreenLog(dos::Machine& m);
  void waitBegins(dos::WaitKind kind) override;
  // The log with the screen as it stands now.
  std::string withScreenNow() const;
  dos::Machine& machine;
  std::string screens;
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
