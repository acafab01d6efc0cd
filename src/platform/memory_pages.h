// Fresh memory made ready for writing at once: one request for a whole block of a large table
// instead of a page fault for each of its pages as it is filled.
#pragma once

#include <cstddef>

namespace dos {

// A hint: where the system cannot, or has no memory to spare now, nothing changes (the pages
// then come one by one as they are written).
void preparePagesForWriting(void* begin, std::size_t bytes);

}  // namespace dos
