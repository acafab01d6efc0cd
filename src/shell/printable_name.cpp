/*
 * Replaces codes 7, 8, 10 and 13 one for one, keeping the length.
 */
#include "shell/printable_name.h"

std::string printableName(std::string_view name) {
  std::string shown(name);
  for (char& ch : shown)
    if (ch == 7 || ch == 8 || ch == 10 || ch == 13) ch = '?';
  return shown;
}
