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

// How many chunks of about chunkBytes a text of `bytes` is read in (the last one from a half
// to one and a half of it long); chunk i starts near i * chunkBytes.
std::size_t chunkCount(std::size_t bytes, std::size_t chunkBytes);

// Where the chunk that starts near `at` (in a text ending at `end`) starts: right after the
// first LF at or after `at`, or before a line that starts with `next` when one comes within
// a short way; end when no LF follows. Each chunk finds its own start, so the chunks need no
// split in order before they are read: for places in order the starts are in order, but two
// places may give the same start (a line longer than a chunk), and the chunk between is empty.
const std::uint8_t* chunkStartNear(const std::uint8_t* at, const std::uint8_t* end,
                                   std::string_view next);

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
