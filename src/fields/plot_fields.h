// The field driver: field search, the four slots with captions, the pictures.
#pragma once

#include <string>

struct Kestrel;

void plotFields(Kestrel& k, const std::string& path);
