#include "shell/text_file_viewer.h"

#include "shell/kestrel.h"

// Not built yet: returns to the menu at once.
void viewCurrentFile(Kestrel& k) { (void)k; }
