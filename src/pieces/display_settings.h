// The six display settings edited in the settings table.
#pragma once

#include <cstdint>
#include <string>

struct DisplaySettings {
  std::string sg = "F:\\KORD\\bgi\\";  // graphics driver directory
  std::int16_t Gd = 0;                 // graphics driver (0 detects)
  std::int16_t Gm = 0;                 // graphics mode
  std::string sd;                      // directory of the current file and the chooser
  std::string sc = "*.*";              // chooser search pattern
  std::string sf;                      // current file name
};
