#include "platform/memory_region.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace dos {

namespace {
constexpr std::size_t kAlign = 64;
// A large region asks for the system's large pages: a process that ends with a big table
// (hundreds of megabytes) gives back a few hundred large pages instead of a hundred thousand
// small ones, which took the system longer than reading the table's file. Smaller regions keep
// small pages, whose first touch costs less than clearing a large one.
constexpr std::size_t kLargePagesFrom = std::size_t{16} << 20;
}  // namespace

std::shared_ptr<MemoryRegion> MemoryRegion::make(std::size_t bytes) {
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  const auto page = static_cast<std::size_t>(pageSize > 0 ? pageSize : 4096);
  // No bytes, or so many that the rounding wraps to none: the mapping is refused.
  const std::size_t size = (bytes + page - 1) / page * page;
  void* base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
#if defined(MADV_HUGEPAGE)
  if (size >= kLargePagesFrom) ::madvise(base, size, MADV_HUGEPAGE);  // a refusal is fine
#endif
  try {
    return std::shared_ptr<MemoryRegion>(new MemoryRegion(base, size));
  } catch (const std::bad_alloc&) {
    ::munmap(base, size);
    return nullptr;
  }
}

MemoryRegion::~MemoryRegion() {
  if (!left_) ::munmap(base_, size_);
}

void* MemoryRegion::take(std::size_t n) {
  const std::size_t at = (used_ + kAlign - 1) / kAlign * kAlign;
  if (at > size_ || n > size_ - at) return nullptr;
  used_ = at + n;
  return base_ + at;
}

bool MemoryRegion::resizeLast(const void* p, std::size_t n, std::size_t m) {
  const auto* piece = static_cast<const std::byte*>(p);
  if (piece < base_ || piece > base_ + size_) return false;
  const auto at = static_cast<std::size_t>(piece - base_);
  if (at + n != used_ || m > size_ - at) return false;
  used_ = at + m;
  return true;
}

}  // namespace dos
