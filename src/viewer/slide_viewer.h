// The slide viewer program: the title screen with seven topics, each shown as caption and
// four pairs of slides on the graphics screen.
#pragma once

#include "viewer/viewer_build.h"

namespace dos {
class Machine;
}

// Runs until Esc on the title screen; returns the exit status (0). Keys come from the
// machine's keyboard; a slide or caption file that cannot be read stops the program.
int runViewer(dos::Machine& machine, const ViewerBuild& build);
