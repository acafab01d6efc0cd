/*
 * Starts the result post-processor: it fills in a ProgramInfo and gives launch a callback that
 * passes the machine and the request's keyboard to runKestrel; what launch returns is the exit
 * code.
 */
#include "frontends/launcher.h"
#include "shell/run_kestrel.h"

int main(int argc, char** argv) {
  const ProgramInfo info{
      .name = "kestrel",
      .description =
          "post-processor of the convection solver's result files, played from the "
          "key script protokol.dem of the folder it runs in",
      .keyboardFromStdinWhenHeadless = true,
      .demonstration = true,
      .keysTitle = "Keys (window and terminal; all but F9 once the key script has ended):",
      .keys = frontends::kestrelKeys()};
  return launch(argc, argv, info, [](dos::Machine& machine, const ProgramRequest& request) {
    return runKestrel(machine, request.keyboard);
  });
}
