// kestrel on a test machine: the one fixture for a run of the program or of one of its
// screens, playing a key script given as text. Tests of a screen derive from it.
#pragma once

#include <string>

#include "platform/console.h"
#include "shell/kestrel.h"
#include "shell/key_script.h"
#include "shell/program_state.h"
#include "support/test_machine.h"

namespace testing_support {

struct KestrelRun {
  // script: the key script's text; keys: the keyboard's bytes once the script is used up;
  // graphics and threads as for TestMachine.
  explicit KestrelRun(std::string script = {}, std::string keys = {}, bool graphics = true,
                      unsigned threads = 0);
  // Plays another script from its start.
  void play(std::string text) { script.openText(std::move(text)); }
  // The whole program, menu to end entry: the exit status, or the code of a run-time stop.
  int run();
  // True when every line of the script has been used.
  bool scriptUsedUp() { return script.exhausted(); }

  dos::Console& console() { return tm.machine.console; }
  const TempFolder& folder() const { return tm.folder; }
  // UTF-8 text of a screen row now, or at wait n (0-based) of the run.
  std::string row(int r) const { return screenRow(tm.machine.console, r); }
  std::string rowAt(std::size_t wait, int r) const { return screenRow(tm.log.screens.at(wait), r); }

  TestMachine tm;
  KeyScript script{tm.machine};
  ProgramState state;
  Kestrel k{tm.machine, script, state};
};

}  // namespace testing_support
