// Reading a large text in chunks at the same time: the chunks end at line ends, are worked on
// by several threads and handed back in order on the calling thread. Threads live only for
// one call; nothing is kept between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace dos {

// Where a reading turns parallel and how small its pieces may be. The defaults suit the
// solver's files: chunks of a few thousand records keep every core busy and the counter
// moving. Tests and fuzz targets lower them to reach the chunked path with small texts.
struct ChunkLimits {
  std::size_t parallelFrom = 128u << 10;  // a text below it is read by one thread
  std::size_t smallestChunk = 16u << 10;
  std::size_t largestChunk = 4u << 20;  // fewer releases of the mapping, each with its own flush
  // How far into a chunk a walk from a guessed state looks for the walk from a line start.
  std::uint64_t meetWithin = 8u << 10;
  // What a reading that often stops early (at the next field block) walks first on the
  // calling thread, before it plans chunks.
  std::size_t firstStretch = 1u << 20;
};

// How a text of `bytes` bytes is read: by how many threads, in chunks of what size.
struct ChunkPlan {
  unsigned threads = 1;
  std::size_t chunkBytes = 0;  // 0: the text is one chunk
  std::uint64_t meetWithin = ChunkLimits{}.meetWithin;
};
ChunkPlan planChunks(std::size_t bytes, unsigned machineThreads, const ChunkLimits& limits = {});

// The ends of the chunks of [begin, end): each chunk about chunkBytes long and ending right
// after an LF (the last one at end). A chunk prefers to end before a line that starts with
// `next`, when one comes within a short way.
std::vector<const std::uint8_t*> splitAtLineEnds(const std::uint8_t* begin, const std::uint8_t* end,
                                                 std::size_t chunkBytes, std::string_view next);

// Runs work(i) for the chunks 0 to count - 1 on `threads` threads (the calling thread one of
// them), at most `ahead` chunks beyond the last one handed back, and handBack(i) on the calling
// thread in order, each as soon as its work is done. handBack returning false, or throwing,
// stops: no later chunk is started, and the call returns when the started ones are done.
// release(i), when given, runs for each chunk handed back (and not stopped at), on a worker
// before it starts its next chunk, all before the call returns but for those a stop leaves.
// Threads that cannot be started leave the work to those that did (at least the calling
// thread). work and release must not throw.
void workInChunks(std::size_t count, unsigned threads, std::size_t ahead,
                  const std::function<void(std::size_t)>& work,
                  const std::function<bool(std::size_t)>& handBack,
                  const std::function<void(std::size_t)>& release = {});

}  // namespace dos
