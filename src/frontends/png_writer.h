// Writes 8-bit RGB pictures as PNG files: the snapshots' pictures and the window's saved
// screens (libpng stays behind this).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontends {

// rgb holds width x height pixels of three bytes, row by row. The PNG file's bytes in out;
// false when the picture cannot be encoded. libpng's own messages are kept quiet.
bool encodePng(int width, int height, const std::vector<std::uint8_t>& rgb, std::string& out);

// The same written to path. False when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace frontends
