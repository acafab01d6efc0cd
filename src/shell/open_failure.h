// kestrel's report of a failed open: the line both programs write, then one wait through the
// key script.
#pragma once

#include "pieces/open_failure.h"

struct Kestrel;

void reportOpenFailure(Kestrel& k, int code);
