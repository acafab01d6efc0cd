// Line ends of Pascal text, found and counted many bytes at a time: a CR, an LF not right
// after a CR, and the character 26 that ends the text.
#pragma once

#include <cstdint>

namespace dos {

// Line ends in [begin, end): every CR, and every LF that does not follow a CR. afterCr tells
// whether the byte before begin was a CR, and is left telling it for the byte before end.
std::uint64_t countLineEnds(const std::uint8_t* begin, const std::uint8_t* end, bool& afterCr);

// The first CR, LF or 26 at or after p; end when there is none.
const std::uint8_t* findLineEnd(const std::uint8_t* p, const std::uint8_t* end);

// The same a byte at a time: what a machine without SSE2 (the browser's) runs.
std::uint64_t countLineEndsByByte(const std::uint8_t* begin, const std::uint8_t* end,
                                  bool& afterCr);
const std::uint8_t* findLineEndByByte(const std::uint8_t* p, const std::uint8_t* end);

}  // namespace dos
