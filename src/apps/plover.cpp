/*
 * Starts the slide viewer: PLOVER_VARIANT, 'a' unless the build defines it, selects the
 * ViewerBuild that supplies the program name and is passed on to runViewer inside the callback
 * given to launch.
 */
#include "frontends/launcher.h"
#include "viewer/slide_viewer.h"

#ifndef PLOVER_VARIANT
#define PLOVER_VARIANT 'a'
#endif

int main(int argc, char** argv) {
  const ViewerBuild build = viewerBuild(PLOVER_VARIANT);
  const ProgramInfo info{
      .name = std::string(build.programName),
      .description =
          "slide viewer of convection studies (slides P11..P78, captions TT1..TT7 in "
          "the folder it runs in)",
      .keyboardFromStdinWhenHeadless = true,
      .keysTitle = "Keys:",
      .keys = frontends::viewerKeys()};
  return launch(argc, argv, info, [&](dos::Machine& machine) { return runViewer(machine, build); });
}
