#include "shell/file_chooser.h"

#include "shell/kestrel.h"

// Not built yet: returns to the menu at once.
void chooseCurrentFile(Kestrel& k) { (void)k; }
