#include "frontends/launcher.h"
#include "shell/run_kestrel.h"

int main(int argc, char** argv) {
  const ProgramInfo info{
      .name = "kestrel",
      .description =
          "post-processor of the convection solver's result files, played from the "
          "key script protokol.dem in the current folder",
      .keyboardFromStdinWhenHeadless = true,
      .demonstration = true,
      .keysTitle = "Keys, once the key script has ended (window and terminal):",
      .keys = frontends::kestrelKeys()};
  return launch(argc, argv, info, [](dos::Machine& machine) { return runKestrel(machine); });
}
