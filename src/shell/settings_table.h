// The settings table: the six display settings, edited one at a time.
#pragma once

#include <string>

struct Kestrel;

void editSettings(Kestrel& k);
// The one-line editing window: the typed text replaces value (at most 40 characters kept);
// Esc as the first key leaves it unchanged.
void editSettingValue(Kestrel& k, std::string& value);
