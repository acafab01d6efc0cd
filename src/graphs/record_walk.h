// The graph reader's record walk (record starts, the line passed over, the summary lines and
// the quirks of the walk) as a small state machine over the body's bytes, so that the body
// can be walked in chunks: a chunk that ends right after an LF leaves the walk in a state,
// and the next chunk goes on from it. The table build walks many chunks at the same time, each
// from every state the walk may stand in at a line start, and joins them in order.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "graphs/graph_state.h"
#include "graphs/record_table.h"
#include "platform/chunk_walk.h"

// Where the walk stands between two reads, with what it carries there.
struct WalkState {
  enum class Step : std::uint8_t {
    LineStart,        // before the first character of a line
    SecondChar,       // c1 read
    SkipLine,         // the rest of a line that is passed over
    TimeToken,        // "T=" read: the time follows
    SkipStartLine,    // the rest of the record start line
    SkipIgnoredLine,  // the line after a record start
    RecordLine,       // the first character of a record's next line
    Label,            // inside a summary line's label
    Tokens,           // among a summary line's seven tokens
    SkipSummaryRest,  // the rest of a summary line
  };
  Step step = Step::LineStart;
  std::uint8_t c1 = 0;
  std::uint8_t code = 0;       // Label, Tokens: the summary line's quantity code
  std::uint8_t labelLeft = 0;  // Label: characters of the label still to read
  std::uint8_t token = 0;      // Tokens: the next token
  bool badNumber = false;      // Tokens: a token so far did not parse
  std::uint64_t line = 0;      // TimeToken: the record start's line; Tokens: the summary line's
  std::uint64_t badLine = 0;   // Tokens, badNumber: the line of the first bad token
  double values[3] = {};       // Tokens: maximum, minimum, third value so far

  // The states the walk may stand in right after an LF, LineStart first: a chunk is walked
  // from each of them. Any other state is rare (a label or tokens across lines) and its
  // chunk is walked again from it.
  static std::array<WalkState, 5> startStates() {
    std::array<WalkState, 5> s{};
    s[1].step = Step::SecondChar;  // an empty line's LF read as its first character
    s[1].c1 = '\n';
    s[2].step = Step::SkipLine;
    s[3].step = Step::SkipIgnoredLine;
    s[4].step = Step::RecordLine;
    return s;
  }
  // The index of s among the start states, -1 for another state.
  static int startIndex(const WalkState& s) {
    switch (s.step) {
      case Step::LineStart:
        return 0;
      case Step::SecondChar:
        return s.c1 == '\n' ? 1 : -1;
      case Step::SkipLine:
        return 2;
      case Step::SkipIgnoredLine:
        return 3;
      case Step::RecordLine:
        return 4;
      default:
        return -1;
    }
  }
  // A record stands open: it is complete when the next one starts or the text ends.
  bool inRecord() const {
    return step == Step::SkipStartLine || step == Step::SkipIgnoredLine ||
           step == Step::RecordLine || step == Step::Label || step == Step::Tokens ||
           step == Step::SkipSummaryRest;
  }
};

enum class WalkFailure : std::uint8_t {
  None,
  EndsInStartLine,
  EndsInSummary,
  BadNumber,
  NoMemory,
  FileChanged,  // the file shrank while it was read
};

// What the walk of one chunk gave.
struct WalkChunk : dos::ChunkWalk {
  RecordBuffer records;
  std::size_t lastDescent = 0;  // the last record whose time is below the one before (0: none)
  // The ranges of the records from tailFrom on (those after the first kept line starts),
  // found on the worker where the walk ran.
  std::optional<RecordRanges> tailRanges;
  std::size_t tailFrom = 0;
  std::vector<std::uint64_t> lines;    // of each record: the line a failure to store it names
  std::vector<std::uint64_t> offsets;  // of each record's start line in the chunk
  // Values of summary lines before the chunk's first record start: they belong to the record
  // that stood open when the chunk began (the mask tells which slots).
  CurveValues head{};
  std::uint16_t headMask = 0;
  bool finished = false;  // the text ended here (or the walk failed)
  WalkState end;          // when not finished: the state at the chunk's end
  WalkFailure failure = WalkFailure::None;
  std::uint64_t failureLine = 0;
  bool failureAtEnd = false;     // the failure is at the very end of the text
  bool failureInRecord = false;  // in a summary line: the record open then is incomplete

  // The first record at or after this offset in the chunk.
  std::size_t recordAt(std::uint64_t offset) const {
    return static_cast<std::size_t>(std::lower_bound(offsets.begin(), offsets.end(), offset) -
                                    offsets.begin());
  }
};

// The records a walk of `bytes` bytes is ready for at once: a little more than the solver
// writes there (about one record in 650 bytes).
inline std::size_t expectedRecords(std::size_t bytes) {
  return bytes / 600 + 16;
}

// Walks [begin, end) from the state `from` in out's role (see dos::ChunkWalk::begin); final
// when end is the end of the file.
void walkChunk(const std::uint8_t* begin, const std::uint8_t* end, bool final, bool afterCr,
               const WalkState& from, const CurveSelection& selection, WalkChunk& out);
