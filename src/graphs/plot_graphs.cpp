#include "graphs/plot_graphs.h"

#include "shell/kestrel.h"

// Not built yet: returns to the menu at once.
void plotGraphs(Kestrel& k, const std::string& path) { (void)k, (void)path; }
