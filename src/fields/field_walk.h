// The field driver's walk of the body between two field blocks (record starts, summary
// lines, the lines passed over) as a state machine over the body's bytes, like the graph
// reader's record walk: a long stretch without blocks is walked in chunks at the same time.
// The walk keeps only what the driver keeps: the latest time and summary values.
#pragma once

#include <array>
#include <cstdint>

#include "platform/chunk_walk.h"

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
  std::uint8_t count = 0;     // SkipLines: lines; Label: characters; Tokens: the next token
  std::uint8_t code = 0;      // Label, Tokens: the summary line's quantity code
  bool badNumber = false;     // Tokens: a token so far did not parse
  std::uint64_t badLine = 0;  // Tokens, badNumber: the line of the first bad token
  double values[3] = {};      // Tokens: maximum, minimum, third value so far

  // The states the walk may stand in right after an LF, LineStart first: a chunk is walked
  // from each of them. Any other state is rare (a label or tokens across lines) and its
  // chunk is walked again from it.
  static std::array<FieldWalkState, 4> startStates() {
    std::array<FieldWalkState, 4> s{};
    s[1].step = Step::SecondChar;  // an empty line's LF read as its first character
    s[1].c1 = '\n';
    s[2].step = Step::SkipLines;
    s[2].count = 1;
    s[3].step = Step::SkipLines;  // the line after a record start, and one more
    s[3].count = 2;
    return s;
  }
  // The index of s among the start states, -1 for another state.
  static int startIndex(const FieldWalkState& s) {
    if (s.step == Step::LineStart) return 0;
    if (s.step == Step::SecondChar) return s.c1 == '\n' ? 1 : -1;
    if (s.step == Step::SkipLines && (s.count == 1 || s.count == 2)) return 1 + s.count;
    return -1;
  }
};

// The values the walk keeps: the time, PSImax, PSImin, OMmax, OMmin, Tcp, Ccp.
constexpr int kFieldWalkValues = 7;

struct FieldWalkChunk : dos::ChunkWalk {
  // Each value with the offset where the chunk last set it (none: kUnset).
  static constexpr std::uint64_t kUnset = ~std::uint64_t{0};
  std::array<double, kFieldWalkValues> values{};
  std::array<std::uint64_t, kFieldWalkValues> setAt{};

  enum class End : std::uint8_t { ChunkEnd, TextEnd, Block, BadNumber };
  End end = End::ChunkEnd;
  FieldWalkState state;           // ChunkEnd: where the walk stands
  std::uint64_t stopOffset = 0;   // Block: after the block line's two characters
  std::uint8_t blockCode = 0;     // Block: the second character
  std::uint64_t failureLine = 0;  // BadNumber (from the line numbers given)
};

// Walks [begin, end) from `from` in out's role (see dos::ChunkWalk::begin); final when end
// is the end of the file.
void walkFieldChunk(const std::uint8_t* begin, const std::uint8_t* end, bool final, bool afterCr,
                    const FieldWalkState& from, FieldWalkChunk& out);
