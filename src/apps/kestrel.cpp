#include "frontends/launcher.h"
#include "shell/run_kestrel.h"

int main(int argc, char** argv) {
  ProgramInfo info{"kestrel",
                   "post-processor of the convection solver's result files, played from the "
                   "key script protokol.dem in the current folder",
                   true,
                   true,
                   "Keys, once the key script has ended (window and terminal):",
                   frontends::kestrelKeys()};
  return launch(argc, argv, info, [](dos::Machine& machine) { return runKestrel(machine); });
}
