#include "platform/parallel_chunks.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace dos {

ChunkPlan planChunks(std::size_t bytes, unsigned machineThreads, const ChunkLimits& limits) {
  ChunkPlan plan;
  plan.threads = bytes < limits.parallelFrom ? 1 : std::max(1u, machineThreads);
  plan.chunkBytes = plan.threads > 1 ? std::clamp<std::size_t>(
                                           bytes / (8 * plan.threads), limits.smallestChunk,
                                           std::max(limits.smallestChunk, limits.largestChunk))
                                     : limits.largestChunk;
  plan.chunkBytes = std::max<std::size_t>(plan.chunkBytes, 1);
  plan.meetWithin = limits.meetWithin;
  return plan;
}

std::size_t chunkCount(std::size_t bytes, std::size_t chunkBytes) {
  if (chunkBytes == 0) return 1;
  const std::size_t rest = bytes % chunkBytes;
  return std::max<std::size_t>(1, bytes / chunkBytes + (rest >= chunkBytes - rest));
}

const std::uint8_t* chunkStartNear(const std::uint8_t* at, const std::uint8_t* end,
                                   std::string_view next) {
  constexpr std::size_t kLookAhead = 64 * 1024;
  const auto* lf =
      static_cast<const std::uint8_t*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
  if (!lf) return end;
  // A line that starts with `next` close by is the better place.
  const std::uint8_t* limit = std::min(end, lf + kLookAhead);
  for (const std::uint8_t* q = lf; q && q < limit;) {
    if (static_cast<std::size_t>(end - (q + 1)) >= next.size() &&
        std::memcmp(q + 1, next.data(), next.size()) == 0)
      return q + 1;
    q = static_cast<const std::uint8_t*>(
        std::memchr(q + 1, '\n', static_cast<std::size_t>(limit - (q + 1))));
  }
  return lf + 1;
}

void workInChunks(std::size_t count, unsigned threads, std::size_t ahead,
                  const std::function<void(std::size_t)>& work,
                  const std::function<bool(std::size_t)>& handBack,
                  const std::function<void(std::size_t)>& release) {
  if (threads <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      work(i);
      if (!handBack(i)) return;
      if (release) release(i);
    }
    return;
  }
  ahead = std::max<std::size_t>(ahead, 1);
  std::mutex m;
  std::condition_variable changed;
  std::vector<char> done(count, 0);
  std::size_t next = 0, handedBack = 0, released = 0, releasing = 0;
  bool stop = false;
  const auto mayStart = [&] { return !stop && next < count && next < handedBack + ahead; };
  const auto mayRelease = [&] { return release && !stop && released < handedBack; };
  const auto finished = [&] { return stop || (next >= count && (!release || released >= count)); };
  // Takes the next chunk under the lock and works on it without.
  const auto workOne = [&](std::unique_lock<std::mutex>& lock) {
    const std::size_t i = next++;
    lock.unlock();
    work(i);
    lock.lock();
    done[i] = 1;
    changed.notify_all();
  };
  const auto releaseOne = [&](std::unique_lock<std::mutex>& lock) {
    const std::size_t i = released++;
    ++releasing;
    lock.unlock();
    release(i);
    lock.lock();
    --releasing;
    changed.notify_all();
  };
  // Chunks handed back are released before the next chunk starts, so that what they hold
  // goes as the reading goes (not all at its end, when the workers have no chunk to start).
  const auto worker = [&] {
    std::unique_lock lock(m);
    for (;;) {
      changed.wait(lock, [&] { return mayStart() || mayRelease() || finished(); });
      if (mayRelease()) {
        releaseOne(lock);
      } else if (mayStart()) {
        workOne(lock);
      } else {
        return;
      }
    }
  };
  // Joins its threads when it ends (std::jthread, which would, is not in every C++ library).
  struct Pool {
    std::vector<std::thread> threads;
    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() {
      for (std::thread& t : threads) t.join();
    }
  } pool;
  // Declared after the pool, so that it ends first: the workers are told to stop before
  // they are joined, also when handBack throws.
  struct Stop {
    std::mutex& m;
    std::condition_variable& changed;
    bool& stop;
    ~Stop() {
      const std::lock_guard lock(m);
      stop = true;
      changed.notify_all();
    }
  } stopAtEnd{m, changed, stop};
  // A thread that cannot be started (no memory for its stack, a process limit) is no
  // failure: the chunks are worked on by the threads that started, the calling thread alone
  // if need be.
  try {
    pool.threads.reserve(std::min<std::size_t>(threads, count));
    for (unsigned t = 1; t < threads && t < count; ++t) pool.threads.emplace_back(worker);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  const bool alone = pool.threads.empty();
  for (std::size_t i = 0; i < count; ++i) {
    std::unique_lock lock(m);
    while (!done[i]) {
      if (mayStart()) {
        workOne(lock);  // help rather than wait
      } else {
        changed.wait(lock);
      }
    }
    lock.unlock();
    const bool goOn = handBack(i);
    lock.lock();
    if (!goOn) {
      // No later chunk starts; those handed back before this one are released still.
      stop = true;
      changed.notify_all();
      while (release && released < i) releaseOne(lock);
      return;
    }
    handedBack = i + 1;
    changed.notify_all();
    if (alone && mayRelease()) releaseOne(lock);
  }
  // The last chunks released before the call ends, with the workers.
  std::unique_lock lock(m);
  while (mayRelease()) releaseOne(lock);
  changed.wait(lock, [&] { return releasing == 0; });
}

}  // namespace dos
