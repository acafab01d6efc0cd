#include "shell/run_kestrel.h"

#include "shell/main_menu.h"

int runKestrel(dos::Machine& machine) {
  KeyScript script(machine);
  script.openKeyScript();
  ProgramState state;
  Kestrel kestrel{machine, script, state};
  return runKestrel(kestrel);
}

int runKestrel(Kestrel& kestrel) {
  mainMenuLoop(kestrel);
  return 0;
}
