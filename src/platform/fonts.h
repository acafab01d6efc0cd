// Glyph tables in code page 866 order, generated at build time from the console fonts.
// Row r of a glyph is one byte, its most significant bit the leftmost pixel.
#pragma once

#include <cstdint>

namespace dos {

extern const std::uint8_t kFont8x8[256][8];    // graphics text
extern const std::uint8_t kFont8x16[256][16];  // the text screen in a window

}  // namespace dos
