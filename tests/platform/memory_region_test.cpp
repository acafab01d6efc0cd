// Memory regions handed out front to back, and left to the end of the process.
#include "platform/memory_region.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>

namespace {

TEST(MemoryRegion, PiecesComeFrontToBackAndOnlyTheLastOneResizes) {
  auto region = dos::MemoryRegion::make(4096);
  ASSERT_TRUE(region);
  auto* a = static_cast<char*>(region->take(100));
  auto* b = static_cast<char*>(region->take(100));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 64, 0u);
  EXPECT_EQ(b - a, 128);                          // the next 64-byte boundary
  EXPECT_FALSE(region->resizeLast(a, 100, 200));  // b lies after it
  EXPECT_TRUE(region->resizeLast(b, 100, 1000));
  EXPECT_TRUE(region->resizeLast(b, 1000, 0));  // given back: b comes again
  EXPECT_EQ(region->take(10), b);
  EXPECT_FALSE(region->resizeLast(b, 10, 4096));  // beyond the region
  EXPECT_EQ(region->take(4096), nullptr);
  b[9] = 1;  // written: the pages are the process's
  // Nothing, or more than an address can count, is no region.
  EXPECT_EQ(dos::MemoryRegion::make(0), nullptr);
  EXPECT_EQ(dos::MemoryRegion::make(std::size_t(-1) - 10), nullptr);
}

// Whether [p, p + n) is mapped (msync refuses unmapped memory).
bool mapped(void* p, std::size_t n) {
  return ::msync(p, n, MS_ASYNC) == 0 || errno != ENOMEM;
}

TEST(MemoryRegion, ALeftRegionStaysMappedWhenItsLastOwnerGoes) {
  for (const bool left : {false, true}) {
    auto region = dos::MemoryRegion::make(1 << 16);
    ASSERT_TRUE(region);
    void* p = region->take(1 << 16);
    ASSERT_TRUE(p);
    // msync needs the region's start on a page: the whole region was taken from its start.
    if (left) region->leaveToProcessEnd();
    region.reset();
    EXPECT_EQ(mapped(p, 1 << 16), left) << left;
    if (left) ::munmap(p, 1 << 16);  // the process goes on: given back by hand
  }
}

}  // namespace
