// Host names may hold control codes (some of which the console or a terminal acts on: bell,
// backspace, line feed, carriage return, escape); DOS names never do. Every one of them is
// shown as "?", wherever a name or a path is written: on the screens and on standard error.
#pragma once

#include <string>
#include <string_view>

std::string printableName(std::string_view name);
