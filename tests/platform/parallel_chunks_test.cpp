// The pool that works on chunks at the same time and hands them back in order.
#include "platform/parallel_chunks.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/run_time_stop.h"

namespace {

// What a run of workInChunks saw.
struct Seen {
  std::vector<std::size_t> handedBack;
  std::vector<std::atomic<int>> worked;  // per chunk: times worked
  std::atomic<std::size_t> running{0}, lastBack{0};
  std::atomic<bool> aheadKept{true}, backOnCaller{true}, doneBeforeBack{true};
  explicit Seen(std::size_t count) : worked(count) {}
};

// Runs count chunks; stopAt: the hand-back that returns false, throwAt: the one that throws.
void run(Seen& seen, std::size_t count, unsigned threads, std::size_t ahead,
         std::size_t stopAt = ~std::size_t{0}, std::size_t throwAt = ~std::size_t{0}) {
  const std::thread::id caller = std::this_thread::get_id();
  dos::workInChunks(
      count, threads, ahead,
      [&](std::size_t i) {
        // Chunks start in order: i chunks started before this one.
        if (i >= seen.lastBack + ahead) seen.aheadKept = false;
        ++seen.running;
        std::this_thread::sleep_for(std::chrono::microseconds(50 * (i % 3)));
        ++seen.worked[i];
        --seen.running;
      },
      [&](std::size_t i) {
        if (std::this_thread::get_id() != caller) seen.backOnCaller = false;
        if (seen.worked[i] != 1) seen.doneBeforeBack = false;
        seen.handedBack.push_back(i);
        std::this_thread::sleep_for(std::chrono::microseconds(100));  // the workers go ahead
        if (i == throwAt) throw dos::RunTimeStop(106);
        seen.lastBack = i + 1;
        return i != stopAt;
      });
}

TEST(ChunkPlace, ATextIsCutIntoChunksThatStartAfterAnLfInOrder) {
  // The last chunk is from a half to one and a half of a chunk long.
  const struct {
    std::size_t bytes, chunkBytes, count;
  } counts[] = {{0, 100, 1},   {30, 100, 1},  {149, 100, 1}, {150, 100, 2},
                {249, 100, 2}, {250, 100, 3}, {7, 0, 1},     {5, 1, 5}};
  for (const auto& c : counts)
    EXPECT_EQ(dos::chunkCount(c.bytes, c.chunkBytes), c.count) << c.bytes << " " << c.chunkBytes;

  // Lines short and longer than a chunk, some starting with the preferred start "T=".
  std::string text;
  for (int i = 0; i < 400; ++i)
    text += std::string(i % 37 == 0 ? 300 : i % 5, i % 3 == 0 ? 'T' : 'x') + (i % 4 ? "=\n" : "\n");
  text += "T= no LF at the end";
  const auto* b = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* e = b + text.size();
  const std::uint8_t* last = b;
  for (std::size_t at = 0; at <= text.size(); at += 7) {
    const std::uint8_t* start = dos::chunkStartNear(b + at, e, "T=");
    ASSERT_GE(start, last) << at;  // in order, so that the chunks between are never negative
    last = start;
    if (start == e) continue;
    ASSERT_EQ(start[-1], '\n') << at;
    ASSERT_GE(start, b + at + 1) << at;
    // The first line start after `at`, unless a "T=" line follows within the look-ahead.
    const auto firstLf = text.find('\n', at);
    const auto t = text.find("\nT=", firstLf);
    const std::size_t expected =
        t != std::string::npos && t - firstLf < 64 * 1024 ? t + 1 : firstLf + 1;
    ASSERT_EQ(static_cast<std::size_t>(start - b), expected) << at;
  }
  EXPECT_EQ(last, e);  // no LF after the last place
}

TEST(WorkInChunks, HandsBackEveryChunkOnceInOrderOnTheCallingThread) {
  for (const unsigned threads : {1u, 2u, 4u, 15u}) {
    for (const std::size_t ahead : {1u, 3u, 30u}) {
      Seen seen(200);
      run(seen, 200, threads, ahead);
      ASSERT_EQ(seen.handedBack.size(), 200u) << threads;
      for (std::size_t i = 0; i < 200; ++i) {
        EXPECT_EQ(seen.handedBack[i], i);
        EXPECT_EQ(seen.worked[i], 1) << i;
      }
      EXPECT_TRUE(seen.backOnCaller);
      EXPECT_TRUE(seen.doneBeforeBack);
      EXPECT_TRUE(seen.aheadKept) << "threads " << threads << ", ahead " << ahead;
    }
  }
}

TEST(WorkInChunks, AStopOrAThrowingHandBackStartsNoLaterChunkAndJoinsTheStartedOnes) {
  for (const bool throws : {false, true}) {
    for (const unsigned threads : {1u, 4u}) {
      Seen seen(500);
      constexpr std::size_t kAt = 20, kAhead = 6;
      bool thrown = false;
      try {
        run(seen, 500, threads, kAhead, throws ? ~std::size_t{0} : kAt,
            throws ? kAt : ~std::size_t{0});
      } catch (const dos::RunTimeStop& stop) {
        thrown = stop.code() == 106;
      }
      const std::string name =
          std::string(throws ? "throws" : "stops") + ", threads " + std::to_string(threads);
      EXPECT_EQ(thrown, throws) << name;
      EXPECT_EQ(seen.running, 0u) << name;  // every started chunk done when the call returns
      ASSERT_EQ(seen.handedBack.size(), kAt + 1) << name;
      std::size_t worked = 0;
      for (std::size_t i = 0; i < 500; ++i)
        worked += static_cast<std::size_t>(seen.worked[i].load());
      EXPECT_LE(worked, kAt + 1 + kAhead) << name;
      // No thread of the call is left working.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::size_t later = 0;
      for (std::size_t i = 0; i < 500; ++i)
        later += static_cast<std::size_t>(seen.worked[i].load());
      EXPECT_EQ(later, worked) << name;
    }
  }
}

TEST(WorkInChunks, ReleasesEachChunkHandedBackOnceAfterItsHandBackBeforeTheCallEnds) {
  for (const unsigned threads : {1u, 4u}) {
    for (const std::size_t stopAt : {std::size_t{500}, std::size_t{30}}) {
      std::vector<std::atomic<int>> released(400);
      std::atomic<std::size_t> handedBack{0};
      std::atomic<bool> afterBack{true}, onWorker{true};
      const std::thread::id caller = std::this_thread::get_id();
      dos::workInChunks(
          400, threads, 8, [](std::size_t) {},
          [&](std::size_t i) {
            handedBack = i + 1;
            return i != stopAt;
          },
          [&](std::size_t i) {
            if (i >= handedBack) afterBack = false;
            // The calling thread helps only with what is left when it has nothing else to do.
            if (threads > 1 && std::this_thread::get_id() == caller && handedBack < 400 &&
                handedBack <= stopAt)
              onWorker = false;
            ++released[i];
          });
      const std::string name =
          "threads " + std::to_string(threads) + ", stop at " + std::to_string(stopAt);
      for (std::size_t i = 0; i < 400; ++i)
        EXPECT_EQ(released[i], i < std::min<std::size_t>(stopAt, 400) ? 1 : 0) << name << ' ' << i;
      EXPECT_TRUE(afterBack) << name;
      EXPECT_TRUE(onWorker) << name;
    }
  }
}

// With room in the address space for a few thread stacks at most: 0 when work for 64
// threads is done once for every chunk and each is handed back in order.
int workWithFewThreadStacks() {
  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  const rlim_t room =
      static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (24u << 20);
  const rlimit limit{room, room};
  if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) return 0;
  std::vector<int> worked(300, 0);
  std::size_t back = 0;
  dos::workInChunks(
      300, 64, 128, [&](std::size_t i) { ++worked[i]; },
      [&](std::size_t i) { return i == back++; });
  return (back == 300 && std::count(worked.begin(), worked.end(), 1) == 300) ? 0 : 1;
}

TEST(WorkInChunks, ThreadsThatCannotStartLeaveTheWorkToThoseThatDid) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers need the address space";
#elif defined(__clang__) && defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  GTEST_SKIP() << "the sanitizers need the address space";
#endif
#endif
  // In a child: its address space is limited.
  EXPECT_EXIT(std::_Exit(workWithFewThreadStacks()), testing::ExitedWithCode(0), "");
}

}  // namespace
