// Reading a text in chunks with a state machine, through a grammar that counts lines.
#include "platform/chunk_walk.h"

#include <gtest/gtest.h>

#include <array>
#include <new>
#include <string>

namespace {

// Counts the lines of a text (a last one without an LF too); a walk on a worker runs out of
// memory halfway through the chunks that begin with "oom".
struct LineCount {
  struct State {};
  struct Walk : dos::ChunkWalk {
    std::uint64_t lines = 0;
  };
  static constexpr std::string_view kChunkStart = "oom";  // chunks begin on those lines
  static std::array<State, 1> startStates() { return {}; }
  static int startIndex(const State&) { return 0; }

  void walk(const std::uint8_t* begin, const std::uint8_t* end, bool final, bool, const State&,
            Walk& out) const {
    out.lines = final && end > begin && end[-1] != '\n' ? 1 : 0;  // a last line without an LF
    const bool runsOut = out.role() != dos::ChunkWalk::Role::Alone && end - begin >= 3 &&
                         std::string_view(reinterpret_cast<const char*>(begin), 3) == "oom";
    for (const std::uint8_t* p = begin; p < end; ++p) {
      if (*p != '\n') continue;
      ++out.lines;
      if (runsOut &&
          2 * static_cast<std::size_t>(p - begin) > static_cast<std::size_t>(end - begin))
        throw std::bad_alloc();
      if (out.atLineStart(static_cast<std::uint64_t>(p + 1 - begin))) break;
    }
    out.lineEnds = out.lines;
  }

  bool take(const dos::ChunkPart<Walk>& part, State&) {
    lines += part.first.lines;
    return true;
  }

  std::uint64_t lines = 0;
};

TEST(ChunkReader, AChunkWhoseWorkerRanOutOfMemoryIsWalkedAgainOnTheCallingThread) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += i % 10 == 5 ? "oom line\n" : "a line\n";
  const auto* begin = reinterpret_cast<const std::uint8_t*>(text.data());
  LineCount grammar;
  dos::ChunkReader<LineCount> reader(grammar);
  dos::ChunkPlan plan;
  plan.threads = 4;
  plan.chunkBytes = 60;
  EXPECT_EQ(reader.read(begin, begin + text.size(), true, false, plan), dos::ChunkReadEnd::Read);
  EXPECT_EQ(grammar.lines, 200u);
  EXPECT_EQ(reader.line, 201u);
}

// Lines longer than a chunk leave the chunks that would start within them empty: they are
// passed over, and the chunk that reaches the text's end is its last one, also when empty
// chunks follow it.
TEST(ChunkReader, ChunksWithinALongLineAreEmptyAndTheTextEndsInTheChunkBeforeThem) {
  const auto lines = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "a line\n";
    return s;
  };
  const struct {
    std::string text;
    std::uint64_t lines;
  } cases[] = {
      {lines(20) + std::string(500, 'x') + "\n" + lines(20), 41},
      {lines(30) + std::string(700, 'x'), 31},
      {lines(30) + std::string(700, 'x') + "\n", 31},
      {std::string(900, 'x'), 1},
  };
  for (const auto& c : cases) {
    for (const unsigned threads : {1u, 4u}) {
      const auto* begin = reinterpret_cast<const std::uint8_t*>(c.text.data());
      LineCount grammar;
      dos::ChunkReader<LineCount> reader(grammar);
      dos::ChunkPlan plan;
      plan.threads = threads;
      plan.chunkBytes = 60;
      EXPECT_EQ(reader.read(begin, begin + c.text.size(), true, false, plan),
                dos::ChunkReadEnd::Read);
      EXPECT_EQ(grammar.lines, c.lines) << c.text.size() << ", threads " << threads;
    }
  }
}

}  // namespace
