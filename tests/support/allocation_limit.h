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
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace testing_support
