// Reading a long text in chunks at the same time with a state machine over its lines.
//
// A chunk ends right after an LF, so the machine stands at a line start there, but in which
// state depends on everything before. Every chunk but the first is therefore walked on a
// worker from each state the machine may stand in right after an LF (the grammar's start
// states, LineStart first). The walk from LineStart (the main walk) keeps the line starts it
// stands at near the chunk's start; a walk from another state (a guessing walk) stops at the
// first line start where the main walk stood too: from there on both are the same machine in
// the same state over the same bytes, and the rest of the chunk is the main walk's. A guessing
// walk that has not met the main walk within meetWithin bytes gives up (it may never meet it:
// it can pass over every record start in step with it).
//
// On the calling thread the chunks are handed back in order. The state the previous chunk
// ended in picks the walk: the main walk, a guessing walk that met it, or, for a guess that
// gave up, a state that is no start state, a chunk whose walks ran out of memory, the first
// chunk and every chunk of a reading on one thread, the chunk walked again from that state.
// The grammar takes each chunk's walk in order.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/mapped_read.h"
#include "platform/parallel_chunks.h"

namespace dos {

// What every walk of a chunk keeps beside its grammar's results.
struct ChunkWalk {
  enum class Role : std::uint8_t {
    Alone,  // from the true state: walked to the end
    Main,   // from LineStart on a worker: keeps its line starts near the chunk's start
    Guess,  // from another start state on a worker: stops where it meets the main walk
  };

  std::uint64_t firstLine = 0;  // the line number the walk counted from
  std::uint64_t lineEnds = 0;   // the line ends it walked over (set where it ends or stops)
  bool endsWithCr = false;      // the last byte it took was a CR
  std::vector<std::uint64_t> lineStarts;  // Main: offsets in the chunk, in order
  bool joined = false;                    // Guess: met the main walk
  std::uint64_t joinedAt = 0;             // Guess: the offset in the chunk where it met it
  bool gaveUp = false;                    // Guess: had not met it within meetWithin

  // Before a walk: counting from line firstLine, in this role (Guess: against main, which
  // keeps its line starts within meetWithin of the chunk's start).
  void begin(std::uint64_t first, Role r, const ChunkWalk* m = nullptr,
             std::uint64_t meetWithin = 0) {
    firstLine = first;
    lineEnds = 0;
    endsWithCr = false;
    lineStarts.clear();
    joined = false;
    joinedAt = 0;
    gaveUp = false;
    role_ = r;
    main_ = m;
    meetWithin_ = meetWithin;
  }

  // At a line start `offset` bytes into the chunk: true when the walk stops here (a guess
  // that met the main walk or gave up). May throw std::bad_alloc (Main).
  bool atLineStart(std::uint64_t offset) {
    if (role_ == Role::Main) {
      if (offset <= meetWithin_) lineStarts.push_back(offset);
      return false;
    }
    if (role_ != Role::Guess) return false;
    if (offset > meetWithin_) {
      gaveUp = true;
      return true;
    }
    const auto& starts = main_->lineStarts;
    if (!std::binary_search(starts.begin(), starts.end(), offset)) return false;
    joined = true;
    joinedAt = offset;
    return true;
  }

  Role role() const { return role_; }
  // Main: how far from the chunk's start it keeps its line starts.
  std::uint64_t meetWithin() const { return meetWithin_; }

 private:
  Role role_ = Role::Alone;
  const ChunkWalk* main_ = nullptr;
  std::uint64_t meetWithin_ = 0;
};

// A chunk's walk from its true state, handed back in order.
template <class Walk>
struct ChunkPart {
  const std::uint8_t* begin;  // the chunk's first byte
  std::uint64_t firstLine;    // the line number at it
  Walk& first;                // the walk from the chunk's start
  Walk* rest;                 // when first met the main walk: the main walk, from first.joinedAt
  // What first's line numbers (and rest's) take to be the file's.
  std::uint64_t lineShift() const { return firstLine - first.firstLine; }
  // The walk that reached the chunk's end (or stopped the text).
  Walk& last() const { return rest ? *rest : first; }
};

enum class ChunkReadEnd : std::uint8_t {
  Read,         // every chunk handed back, or the grammar stopped
  FileChanged,  // the mapped file shrank under the reads
  NoMemory,     // a walk on the calling thread ran out of memory
};

// Reads with a grammar that gives:
//   using State, using Walk (derived from ChunkWalk);
//   static constexpr std::string_view kChunkStart: a line start where chunks prefer to end;
//   static std::array<State, N> startStates(): the states after an LF, LineStart first;
//   static int startIndex(const State&): its index there, -1 for any other state;
//   void walk(begin, end, final, afterCr, const State& from, Walk& out) const: on any thread,
//     calling out.atLineStart at each line start and stopping when it is true;
//   bool take(const ChunkPart<Walk>&, State& state): on the calling thread, in order (it may
//     take what the walks hold); sets the state the chunk ended in, false to stop;
//   optionally void walked(Walk& main): on the worker after a chunk's walks.
// State and line carry over from one read to the next.
template <class Grammar>
class ChunkReader {
 public:
  using State = typename Grammar::State;
  using Walk = typename Grammar::Walk;

  explicit ChunkReader(Grammar& grammar, State from = State{}, std::uint64_t firstLine = 1)
      : state(from), line(firstLine), grammar_(grammar) {}

  // Reads [begin, end) by plan.threads threads in chunks of about plan.chunkBytes (one chunk
  // when it is 0); final: end is the end of the text; afterCr: the byte before begin is a CR.
  // release, when given, is told of each chunk taken, on a worker (a mapping's pages go).
  ChunkReadEnd read(
      const std::uint8_t* begin, const std::uint8_t* end, bool final, bool afterCr,
      const ChunkPlan& plan,
      const std::function<void(const std::uint8_t*, const std::uint8_t*)>& release = {}) {
    final_ = final;
    afterCr_ = afterCr;
    begin_ = begin;
    end_ = end;
    chunkBytes_ = plan.chunkBytes;
    meetWithin_ = plan.meetWithin;
    outcome_ = ChunkReadEnd::Read;
    const std::size_t count = chunkCount(static_cast<std::size_t>(end - begin), chunkBytes_);
    // Each chunk's work finds where it starts and ends (on the workers, not one after another
    // on the calling thread before they begin).
    begins_.assign(count, nullptr);
    ends_.assign(count, nullptr);
    located_.assign(count, 0);
    parallel_ = plan.threads > 1 && count > 1;
    walks_.clear();
    walks_.resize(parallel_ ? count : 1);
    std::function<void(std::size_t)> releaseChunk;
    if (release) releaseChunk = [&](std::size_t i) { release(begins_[i], ends_[i]); };
    workInChunks(
        count, plan.threads, 2 * std::size_t{plan.threads},
        [this](std::size_t i) { walkEveryState(i); }, [this](std::size_t i) { return handBack(i); },
        releaseChunk);
    walks_.clear();
    return outcome_;
  }

  State state;         // where the walk stands after the chunks handed back
  std::uint64_t line;  // the line number there

 private:
  static constexpr std::size_t kStarts = std::tuple_size_v<decltype(Grammar::startStates())>;

  // The walks of one chunk from every start state.
  struct Walks {
    std::array<Walk, kStarts> from;
    bool noMemory = false;
    bool fileChanged = false;
  };

  const std::uint8_t* startNear(std::size_t i) const {
    if (i == 0) return begin_;
    if (i == begins_.size()) return end_;
    return chunkStartNear(begin_ + i * chunkBytes_, end_, Grammar::kChunkStart);
  }
  // Where chunk i starts and ends; reads the text (so under readMapped).
  void locate(std::size_t i) {
    begins_[i] = startNear(i);
    ends_[i] = startNear(i + 1);
    located_[i] = 1;
  }
  // An empty chunk (a line longer than a chunk) is passed over; the text's end is in the
  // chunk before it.
  bool isEmpty(std::size_t i) const { return i > 0 && begins_[i] == ends_[i]; }
  bool isFinal(std::size_t i) const { return final_ && ends_[i] == end_; }

  // On a worker: the chunk from LineStart, then from the other states until they meet it.
  // A chunk not located (the text changed under it) is walked by none: its hand-back tells.
  void walkEveryState(std::size_t i) {
    // The first chunk's state is known: walked in order, as is every chunk on one thread.
    if (!parallel_ || i == 0) {
      readMapped([&] { locate(i); });
      return;
    }
    Walks& w = walks_[i];
    try {
      w.fileChanged = !readMapped([&] {
        locate(i);
        if (isEmpty(i)) return;
        const auto states = Grammar::startStates();
        for (std::size_t s = 0; s < kStarts; ++s) {
          w.from[s].begin(0, s == 0 ? ChunkWalk::Role::Main : ChunkWalk::Role::Guess, &w.from[0],
                          meetWithin_);
          grammar_.walk(begins_[i], ends_[i], isFinal(i), false, states[s], w.from[s]);
        }
      });
      if constexpr (requires { grammar_.walked(w.from[0]); }) {
        if (!w.fileChanged) grammar_.walked(w.from[0]);
      }
    } catch (const std::bad_alloc&) {
      w.noMemory = true;  // walked again on the calling thread
    }
  }

  // On the calling thread, in order: the walk from the state the previous chunk ended in.
  bool handBack(std::size_t i) {
    if (!located_[i]) {
      outcome_ = ChunkReadEnd::FileChanged;
      return false;
    }
    if (isEmpty(i)) return true;
    Walks& w = walks_[parallel_ ? i : 0];
    Walk* chosen = nullptr;
    const int s = Grammar::startIndex(state);
    if (parallel_ && i > 0 && !w.noMemory && !w.fileChanged && s >= 0 &&
        !w.from[static_cast<std::size_t>(s)].gaveUp) {
      chosen = &w.from[static_cast<std::size_t>(s)];
    } else {
      Walk& again = w.from[0];
      try {
        again.begin(line, ChunkWalk::Role::Alone);
        if (!readMapped([&] {
              grammar_.walk(begins_[i], ends_[i], isFinal(i), i == 0 && afterCr_, state, again);
            })) {
          outcome_ = ChunkReadEnd::FileChanged;
          return false;
        }
      } catch (const std::bad_alloc&) {
        outcome_ = ChunkReadEnd::NoMemory;
        return false;
      }
      chosen = &again;
    }
    const ChunkPart<Walk> part{begins_[i], line, *chosen, chosen->joined ? &w.from[0] : nullptr};
    const bool goOn = grammar_.take(part, state);
    line += part.last().lineEnds;
    if (parallel_ && i > 0) w = Walks();  // taken: its memory goes
    return goOn;
  }

  Grammar& grammar_;
  const std::uint8_t* begin_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::size_t chunkBytes_ = 0;
  std::vector<const std::uint8_t*> begins_, ends_;
  std::vector<char> located_;  // a char each: written by the chunks' own threads
  bool final_ = false;
  bool afterCr_ = false;
  bool parallel_ = false;
  std::uint64_t meetWithin_ = 0;
  std::vector<Walks> walks_;
  ChunkReadEnd outcome_ = ChunkReadEnd::Read;
};

}  // namespace dos
