#include "shell/run_kestrel.h"

#include "shell/main_menu.h"

int runKestrel(dos::Machine& machine, bool fromKeyboard) {
  KeyScript script(machine);
  if (fromKeyboard) {
    script.openText({});  // as an empty script: every key is the keyboard's
  } else {
    script.openKeyScript();
  }
  ProgramState state;
  // Also when a stop ends the program.
  struct LeaveTable {
    dos::Machine& machine;
    RecordTable& table;
    ~LeaveTable() {
      if (machine.processEndsWithProgram()) table.leaveToProcessEnd();
    }
  } leave{machine, state.graphs.recordTable};
  Kestrel kestrel{machine, script, state};
  return runKestrel(kestrel);
}

int runKestrel(Kestrel& kestrel) {
  mainMenuLoop(kestrel);
  return 0;
}
