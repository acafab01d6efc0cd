// Host names may hold control codes, which DOS names never do. Two rules, for two places:
// - `screenName`, for the emulated screen: every code shows its glyph there, as the console
//   writes it, except 7, 8, 10 and 13, which would beep, move the cursor or break the line;
//   those four show as "?". For names and typed texts written on the screens.
// - `printableName`, for a real terminal (standard error, the snapshot recorder's messages):
//   every control byte shows as "?", since the terminal would act on any of them.
#pragma once

#include <string>
#include <string_view>

std::string screenName(std::string_view name);
std::string printableName(std::string_view name);
