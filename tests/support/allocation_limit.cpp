#include "support/allocation_limit.h"

#include <atomic>
#include <new>

// clang links a sanitizer's runtime statically, with allocation operators of its own: the
// test program cannot replace them there (gcc's runtime is a shared library, which it can).
#if defined(__clang__) && defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SUITE_RUNTIME_OWNS_NEW 1
#endif
#endif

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

bool AllocationLimit::available() {
#ifdef SUITE_RUNTIME_OWNS_NEW
  return false;
#else
  return true;
#endif
}

}  // namespace testing_support

#ifndef SUITE_RUNTIME_OWNS_NEW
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
#endif
