// Memory of a mapping of its own, handed out front to back: the records a worker reads go one
// after another into it, with no allocation of their own to make or to free, and a process
// that ends can leave its pages to the system, which takes an ending process's memory back
// much faster than a release of it while the process runs (no other processor's view of the
// pages to clear).
#pragma once

#include <cstddef>
#include <memory>

namespace dos {

class MemoryRegion {
 public:
  // At least `bytes` (whole pages); null when the system gives no memory or address room.
  static std::shared_ptr<MemoryRegion> make(std::size_t bytes);
  ~MemoryRegion();
  MemoryRegion(const MemoryRegion&) = delete;
  MemoryRegion& operator=(const MemoryRegion&) = delete;

  // The next n bytes, on a 64-byte boundary; null when fewer are left.
  void* take(std::size_t n);
  // p, the piece taken last, of n bytes, made m bytes long (0: given back); false, and
  // nothing changed, when p is not the last piece or m does not fit.
  bool resizeLast(const void* p, std::size_t n, std::size_t m);
  // At its end the mapping stays: the process is ending and the system takes it back.
  void leaveToProcessEnd() { left_ = true; }

 private:
  MemoryRegion(void* base, std::size_t size) : base_(static_cast<std::byte*>(base)), size_(size) {}

  std::byte* base_;
  std::size_t size_;
  std::size_t used_ = 0;
  bool left_ = false;
};

}  // namespace dos
