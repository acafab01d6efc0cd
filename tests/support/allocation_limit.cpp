#include "support/allocation_limit.h"

#include <atomic>
#include <new>

namespace {
std::atomic<bool> limited{false};
std::atomic<std::size_t> left{0};
std::atomic<std::size_t> smallest{0};
}  // namespace

namespace testing_support {

AllocationLimit::AllocationLimit(std::size_t allowed, std::size_t minBytes) {
  left = allowed;
  smallest = minBytes;
  limited = true;
}

AllocationLimit::~AllocationLimit() {
  limited = false;
}

}  // namespace testing_support

// The test program's nothrow array allocation: as the library's, but for the limit above.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (limited && size >= smallest) {
    std::size_t n = left.load();
    do {
      if (n == 0) return nullptr;
    } while (!left.compare_exchange_weak(n, n - 1));
  }
  try {
    return ::operator new[](size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
