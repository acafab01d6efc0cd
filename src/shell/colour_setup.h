// The colour setup screen: the 14 colours stepped on three sample panels.
#pragma once

struct Kestrel;

void setupColors(Kestrel& k);
