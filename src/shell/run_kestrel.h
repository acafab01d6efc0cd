// kestrel's whole run: start-up, then the main menu until its end entry.
#pragma once

#include "platform/machine.h"
#include "shell/kestrel.h"

// Opens the key script (with fromKeyboard none: the keyboard from the first key) and runs the
// program on this machine. Returns the exit status (0); a run-time stop leaves it as the
// exception.
int runKestrel(dos::Machine& machine, bool fromKeyboard = false);

// The same on a given script and state (tests).
int runKestrel(Kestrel& kestrel);
