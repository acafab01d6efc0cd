// The keys of each program, kept in one place (each display's own are in its factory):
// --help prints these lists, and the tests hold the README's key table and the manual pages
// to them.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace frontends {

struct KeyHelp {
  std::string_view keys;     // "Up, Down"
  std::string_view meaning;  // "choose a topic"
};

// The slide viewer's keyboard.
std::span<const KeyHelp> viewerKeys();
// kestrel's keyboard (window and terminal only): F9 while its key script plays, the rest once
// it has ended.
std::span<const KeyHelp> kestrelKeys();

// A titled list for --help: the title line, then "  keys   meaning" lines in two columns.
std::string keyListText(std::string_view title, std::span<const KeyHelp> keys);

}  // namespace frontends
