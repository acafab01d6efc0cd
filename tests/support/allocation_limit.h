// Memory that runs out, for tests of what a program does then: while an AllocationLimit
// lives, the nothrow array allocations of at least minBytes (the table's blocks) fail once
// `allowed` of them have succeeded.
#pragma once

#include <cstddef>

namespace testing_support {

class AllocationLimit {
 public:
  AllocationLimit(std::size_t allowed, std::size_t minBytes);
  ~AllocationLimit();
  // False where the limit cannot be had (a clang build with a sanitizer, whose runtime keeps
  // the allocation to itself): a test of it is skipped there.
  static bool available();
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace testing_support
