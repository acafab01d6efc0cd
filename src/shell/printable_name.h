// Host names may hold the control codes that the console acts on (bell, backspace, line
// feed, carriage return); DOS names never do. Screens show such a code as "?".
#pragma once

#include <string>
#include <string_view>

std::string printableName(std::string_view name);
