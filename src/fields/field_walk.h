// The field driver's walk of the body between two field blocks (record starts, summary
// lines, the lines passed over) as a state machine over the body's bytes, like the graph
// reader's record walk: a long stretch without blocks is walked in chunks at the same time.
// The walk keeps only what the driver keeps: the latest time and summary values.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct FieldWalkState {
  enum class Step : std::uint8_t {
    LineStart,   // before the first character of a line
    SecondChar,  // c1 read
    TimeToken,   // "T=" read: the time follows
    SkipLines,   // `count` more lines are passed over
    Label,       // inside a summary line's label
    Tokens,      // among a summary line's tokens
  };
  Step step = Step::LineStart;
  std::uint8_t c1 = 0;
  std::uint8_t count = 0;  // SkipLines: lines; Label: characters; Tokens: the next token
  std::uint8_t code = 0;   // Label, Tokens: the summary line's quantity code
  bool badNumber = false;  // Tokens: a token so far did not parse
  double values[3] = {};   // Tokens: maximum, minimum, third value so far
};

// The values the walk keeps: the time, PSImax, PSImin, OMmax, OMmin, Tcp, Ccp.
constexpr int kFieldWalkValues = 7;

struct FieldWalkChunk {
  // Each value with the offset where the chunk last set it (none: kUnset).
  static constexpr std::uint64_t kUnset = ~std::uint64_t{0};
  std::array<double, kFieldWalkValues> values{};
  std::array<std::uint64_t, kFieldWalkValues> setAt{};
  std::vector<std::uint64_t> lineStarts;  // the line starts it stood at near the chunk's start
  bool lineStartsLost = false;            // no memory was left to keep them

  enum class End : std::uint8_t { ChunkEnd, TextEnd, Block, BadNumber };
  End end = End::ChunkEnd;
  FieldWalkState state;           // ChunkEnd: where the walk stands
  std::uint64_t stopOffset = 0;   // Block: after the block line's two characters
  std::uint8_t blockCode = 0;     // Block: the second character
  std::uint64_t failureLine = 0;  // BadNumber (from the line numbers given)
  std::uint64_t firstLine = 0;
  std::uint64_t lineEnds = 0;  // up to the end or the stop
  bool endsWithCr = false;
  bool joined = false;  // met the walk from LineStart at a line start of it
  std::uint64_t joinedAt = 0;
  bool gaveUp = false;  // had not met it within a short way: not walked to the end
};

// Walks [begin, end) from `from`; final when end is the end of the file. Lines are numbered
// from firstLine at begin. With `main` (the walk of the same chunk from LineStart) the walk
// stops where it meets it.
void walkFieldChunk(const std::uint8_t* begin, const std::uint8_t* end, bool final, bool afterCr,
                    const FieldWalkState& from, std::uint64_t firstLine, FieldWalkChunk& out,
                    const FieldWalkChunk* main = nullptr);
