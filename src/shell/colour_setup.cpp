#include "shell/colour_setup.h"

#include "shell/kestrel.h"

// Not built yet: returns to the menu at once.
void setupColors(Kestrel& k) { (void)k; }
