// The slide viewer program: the title screen with seven topics, each shown as caption and
// four pairs of slides on the graphics screen.
#pragma once

#include "viewer/viewer_build.h"

namespace dos {
class Machine;
}

// Runs until Esc on the title screen; returns the exit status (0).
int runViewer(dos::Machine& machine, const ViewerBuild& build);
