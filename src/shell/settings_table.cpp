#include "shell/settings_table.h"

#include "shell/kestrel.h"

// Not built yet: returns to the menu at once.
void editSettings(Kestrel& k) { (void)k; }
