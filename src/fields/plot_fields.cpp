#include "fields/plot_fields.h"

#include "shell/kestrel.h"

// Not built yet: returns to the menu at once.
void plotFields(Kestrel& k, const std::string& path) { (void)k, (void)path; }
