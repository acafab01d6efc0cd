/*
 * Replaces control bytes one for one in a copy, keeping the length.
 */
#include "platform/printable_name.h"

std::string screenName(std::string_view name) {
  std::string shown(name);
  for (char& ch : shown)
    if (ch == '\a' || ch == '\b' || ch == '\n' || ch == '\r') ch = '?';
  return shown;
}

std::string printableName(std::string_view name) {
  std::string shown(name);
  // The cast keeps bytes above 127 from testing as negative.
  for (char& ch : shown)
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '?';
  return shown;
}
