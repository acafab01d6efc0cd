// A kestrel run on a headless test machine: key script text, program state, and the screen as
// it stood at each wait for a key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "shell/kestrel.h"
#include "shell/run_kestrel.h"
#include "support/test_machine.h"

namespace shell_test {

// Key script lines, all without a pause.
std::string key(char c);                   // an ordinary key, written as itself
std::string code(int n);                   // "#" and a code: 0, 13, 27, 59, 72, 75, 77, 80
std::string ext(int n);                    // an extended key: code 0, then code n
std::string typed(std::string_view text);  // one key line per character (no "#")
std::string repeat(const std::string& lines, int times);
std::string pauseLine();  // a pause line, for a wait for any key
inline const std::string kEnter = code(13), kEsc = code(27);
inline const std::string kUp = ext(72), kDown = ext(80), kRight = ext(77), kLeft = ext(75);
// From the menu's home row 13: Down to row 7, the end entry, and Enter.
inline const std::string kEndEntry = kDown + kEnter;

// Copies of the console at every wait for a key, in order.
struct ScreenRecorder : dos::MachineObserver {
  explicit ScreenRecorder(dos::Machine& m) : machine(m) { m.addObserver(this); }
  void waitBegins(dos::WaitKind) override { screens.push_back(machine.console); }
  dos::Machine& machine;
  std::vector<dos::Console> screens;
};

struct ShellRun {
  explicit ShellRun(std::string script = {}) { keys.openText(std::move(script)); }
  void play(std::string script) { keys.openText(std::move(script)); }
  dos::Console& console() { return test.machine.console; }
  const testing_support::TempFolder& folder() const { return test.folder; }
  // UTF-8 text of a row of the screen now, or at wait n (0-based).
  std::string row(int r) { return testing_support::screenRow(console(), r); }
  std::string rowAt(std::size_t wait, int r) const {
    return testing_support::screenRow(recorder.screens.at(wait), r);
  }
  // The whole program, menu to end entry; returns the exit status.
  int runProgram() { return runKestrel(kestrel); }
  // True when every line of the script has been used.
  bool scriptUsedUp() { return keys.exhausted(); }

  testing_support::TestMachine test;
  ScreenRecorder recorder{test.machine};
  KeyScript keys{test.machine};
  ProgramState state;
  Kestrel kestrel{test.machine, keys, state};
};

}  // namespace shell_test
