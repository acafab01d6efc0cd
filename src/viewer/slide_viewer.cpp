#include "viewer/slide_viewer.h"

#include "platform/machine.h"

// Not built yet.
int runViewer(dos::Machine& machine, const ViewerBuild& build) {
  (void)machine, (void)build;
  return 0;
}
