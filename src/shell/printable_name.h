// Host names may hold control codes (some of which the console acts on: bell, backspace,
// line feed, carriage return); DOS names never do. Screens show every one of them as "?",
// wherever a name or a path is written.
#pragma once

#include <string>
#include <string_view>

std::string printableName(std::string_view name);
