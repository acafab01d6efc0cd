// The settings table: the six display settings, edited one at a time.
#pragma once

struct Kestrel;

void editSettings(Kestrel& k);
