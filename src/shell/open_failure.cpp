/*
 * Shows why an open failed, then holds the message for one pause.
 */
#include "shell/open_failure.h"

#include "shell/kestrel.h"

void reportOpenFailure(Kestrel& k, int code) {
  writeOpenFailure(k.console(), code);
  k.script.scriptKeyPressed();
}
