// Writes pictures as PNG files: the snapshots' pictures in the 16 colours, and the window's
// saved screens in 8-bit RGB (libpng stays behind this).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace frontends {

// rgb holds width x height pixels of three bytes, row by row. The PNG file's bytes in out;
// false when the picture cannot be encoded. libpng's own messages are kept quiet.
bool encodePng(int width, int height, const std::vector<std::uint8_t>& rgb, std::string& out);

// The same written to path. False when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

// colors holds width x height colour numbers (0-15) of this palette (0xRRGGBB), row by row:
// a 4-bit palette PNG of the same pixels, compressed for speed (a snapshot is written at every
// wait). False when it cannot be encoded.
bool encodePalettePng(int width, int height, const std::vector<std::uint8_t>& colors,
                      std::span<const std::uint32_t, 16> palette, std::string& out);

}  // namespace frontends
