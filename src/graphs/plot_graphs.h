// The graph driver: header, curve selection, table of records, axis ranges, drawing.
#pragma once

#include <string>

struct Kestrel;

void plotGraphs(Kestrel& k, const std::string& path);
