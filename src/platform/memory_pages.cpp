#include "platform/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace dos {

void preparePagesForWriting(void* begin, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pageSize <= 0) return;
  const auto page = static_cast<std::size_t>(pageSize);
  // Whole pages inside the block only; a refusal (an older kernel, no memory now) is fine.
  char* const bytesAt = static_cast<char*>(begin);
  const std::size_t lead = (page - reinterpret_cast<std::uintptr_t>(bytesAt) % page) % page;
  if (bytes <= lead) return;
  const std::size_t whole = (bytes - lead) / page * page;
  if (whole > 0) ::madvise(bytesAt + lead, whole, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
#endif
}

}  // namespace dos
