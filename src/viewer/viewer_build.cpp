#include "viewer/viewer_build.h"

ViewerBuild viewerBuild(char variant) {
  switch (variant) {
    case 'b':
      return {"plover_b", true, "f:\\lenz\\", 20, false, 2, 15};
    case 'c':
      return {"plover_c", true, "", 20, true, 4, 7};
    default:
      return {"plover_a", false, "f:\\lenz\\", 0, false, 2, 15};
  }
}
