#include "graphs/build_record_table.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "graphs/record_walk.h"
#include "graphs/result_file.h"
#include "platform/chunk_walk.h"
#include "platform/code_page_866.h"
#include "platform/line_ends.h"
#include "platform/parallel_chunks.h"
#include "platform/text_file.h"
#include "shell/kestrel.h"

namespace {

using Step = WalkState::Step;
using CarriedValues = std::array<std::vector<double>, curveCount + 1>;

// Where the records go: into a new table, with the carried-over curves' values by position
// (from the old table, or from carriedValues when the old one gave its blocks away). The
// chunks' record buffers become the table's segments as they are; into blocks the old table
// gave, they are copied.
class TableFill {
 public:
  TableFill(const CurveSelection& sel, const RecordTable& old, const CarriedValues* carriedValues)
      : old_(old), carriedValues_(carriedValues) {
    for (int q = 1; q <= curveCount; ++q) {
      carried_[q] = sel.selectionCells[q][0] == carriedOverCell;
      anyCarried_ = anyCarried_ || carried_[q];
    }
  }

  // On the worker: the ranges of the records that every walk of the chunk that meets this
  // one shares.
  static void walked(WalkChunk& main) {
    main.tailFrom = main.recordAt(main.meetWithin() + 1);
    if (main.tailFrom >= main.records.size()) return;
    main.tailRanges.emplace(main.records[main.tailFrom]);
    for (std::size_t r = main.tailFrom + 1; r < main.records.size(); ++r)
      main.tailRanges->take(main.records[r]);
  }

  std::size_t size() const { return table.size(); }
  // The chunks' buffers become the table's segments (else their records are copied).
  bool keepsBuffers() const { return carriedValues_ == nullptr; }

  // Values of summary lines that belong to the record open before the chunk.
  void applyHead(const WalkChunk& p) {
    if (p.headMask == 0 || table.empty()) return;
    TableRecord& r = table[table.size() - 1];
    for (int slot = 0; slot <= curveCount; ++slot)
      if (p.headMask & (1u << slot)) r.values[slot] = p.head[slot];
    table.valuesChanged(table.size() - 1);
  }

  // The records from `from` on; the number taken (fewer when no memory can be had).
  std::size_t take(WalkChunk& p, std::size_t from) {
    const std::size_t n = p.records.size() - from;
    const std::size_t first = table.size();
    std::size_t got = 0;
    if (carriedValues_) {
      got = table.appendRecords(p.records.data() + from, n);
    } else {
      const RecordRanges* ranges = p.tailRanges ? &*p.tailRanges : nullptr;
      got = table.adopt(std::move(p.records), from, p.lastDescent, ranges, p.tailFrom) ? n : 0;
    }
    if (anyCarried_) {
      for (int q = 1; q <= curveCount; ++q) {
        if (!carried_[q]) continue;
        const std::size_t known = carriedValues_ ? (*carriedValues_)[q].size() : old_.size();
        for (std::size_t i = first; i < first + got && i < known; ++i)
          table[i].values[q] = carriedValues_ ? (*carriedValues_)[q][i] : old_[i].values[q];
      }
      table.valuesChanged(first);
    }
    return got;
  }

  void removeLast() { table.removeLast(); }

  RecordTable table;

 private:
  const RecordTable& old_;
  const CarriedValues* carriedValues_;
  bool carried_[curveCount + 1] = {};
  bool anyCarried_ = false;
};

// Where the records go when the body is only checked: counted, with whether their times
// from the second record on never decrease.
class RecordCount {
 public:
  static void walked(WalkChunk&) {}
  static bool keepsBuffers() { return false; }
  std::size_t size() const { return counted_; }
  void applyHead(const WalkChunk&) {}
  std::size_t take(WalkChunk& p, std::size_t from) {
    for (std::size_t i = from; i < p.records.size(); ++i) {
      const double time = p.records[i].time;
      if (counted_ >= 2 && time < lastTime_) ordered_ = false;
      lastTime_ = time;
      ++counted_;
    }
    return p.records.size() - from;
  }
  void removeLast() { --counted_; }
  bool ordered() const { return ordered_; }

 private:
  std::size_t counted_ = 0;
  double lastTime_ = 0;
  bool ordered_ = true;
};

// How the reading of the body ended when it did not read to the end.
struct ReadFailure {
  WalkFailure failure = WalkFailure::None;
  std::uint64_t line = 0;
  bool atEnd = false;     // at the very end of the text
  bool inRecord = false;  // in a summary line: the record open then is incomplete
};

void writeProgress(dos::Console& con, std::size_t count) {
  con.moveCursor(1, 8);
  con.write(" Создано "_dos);
  con.writeInteger(static_cast<long long>(count));
  con.write(" записей"_dos);
  con.endLine();
}

// The count on row 8, written when it changed.
class CountLine {
 public:
  explicit CountLine(dos::Console& con) : con_(con) {}
  void show(std::size_t count) {
    if (count == shown_ || count == 0) return;
    shown_ = count;
    writeProgress(con_, count);
  }

 private:
  dos::Console& con_;
  std::size_t shown_ = 0;
};

// The arenas of the walks that keep their records: a walk takes one while it runs, so that
// each worker's records go one after another into regions of their own. The pool owns every
// arena: a walk cut short by a cut file (which leaves the walk by a jump, past the lease's
// end) leaves its arena taken, never lost.
class ArenaPool {
 public:
  // Regions of about the records of `bytes` of text read by `threads` threads.
  void plan(std::size_t bytes, unsigned threads) {
    constexpr std::size_t kLeast = 64u << 10;
    regionBytes_ =
        std::max(kLeast, expectedRecords(bytes / std::max(1u, threads)) * sizeof(TableRecord));
  }

  // The buffer draws from an arena of the pool while the lease lasts. Throws std::bad_alloc.
  class Lease {
   public:
    Lease(ArenaPool& pool, RecordBuffer& buffer) : pool_(pool) {
      {
        const std::lock_guard lock(pool_.m_);
        if (pool_.free_.empty()) {
          pool_.all_.reserve(pool_.all_.size() + 1);
          pool_.free_.reserve(pool_.all_.size() + 1);
          pool_.all_.push_back(std::make_unique<RecordArena>(pool_.regionBytes_));
          arena_ = pool_.all_.back().get();
        } else {
          arena_ = pool_.free_.back();
          pool_.free_.pop_back();
        }
      }
      buffer.drawFrom(arena_);
      buffer_ = &buffer;
    }
    ~Lease() {
      buffer_->drawFrom(nullptr);
      const std::lock_guard lock(pool_.m_);
      pool_.free_.push_back(arena_);  // room was reserved when it was made
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

   private:
    ArenaPool& pool_;
    RecordArena* arena_ = nullptr;
    RecordBuffer* buffer_ = nullptr;
  };

 private:
  std::mutex m_;
  std::vector<std::unique_ptr<RecordArena>> all_;
  std::vector<RecordArena*> free_;  // those no walk holds
  std::size_t regionBytes_ = 8u << 20;
};

// The record walk as the chunk reader's grammar: the chunks' walks joined in order into a
// sink (a table, or a count).
template <class Sink>
class RecordReading {
 public:
  using State = WalkState;
  using Walk = WalkChunk;
  static constexpr std::string_view kChunkStart = "T=";
  static auto startStates() { return WalkState::startStates(); }
  static int startIndex(const WalkState& s) { return WalkState::startIndex(s); }

  RecordReading(Kestrel& k, Sink& sink)
      : count(k.console()), k_(k), sel_(k.state.graphs.selection), sink_(sink) {}

  void walk(const std::uint8_t* begin, const std::uint8_t* end, bool final, bool afterCr,
            const WalkState& from, WalkChunk& out) const {
    // A guess keeps few records, mostly dropped; a sink that copies the records out lets
    // each chunk's buffer go once it is taken (in an arena they would stay to the end).
    if (out.role() == dos::ChunkWalk::Role::Guess || !sink_.keepsBuffers()) {
      walkChunk(begin, end, final, afterCr, from, sel_, out);
      return;
    }
    const ArenaPool::Lease lease(arenas, out.records);
    walkChunk(begin, end, final, afterCr, from, sel_, out);
    out.records.shrinkToFit();  // before another walk takes from the arena
  }
  void walked(WalkChunk& main) const { Sink::walked(main); }

  // The chunk's walk (the main walk's rest after it when the two met) into the sink. False
  // at the end of the text or at a failure.
  bool take(const dos::ChunkPart<WalkChunk>& part, WalkState& state) {
    stopped = !takePart(part, state);
    return !stopped;
  }

  ReadFailure failure;
  bool stopped = false;  // the text ended, or a failure
  CountLine count;
  mutable ArenaPool arenas;  // the walks run on many threads

 private:
  bool takePart(const dos::ChunkPart<WalkChunk>& part, WalkState& state) {
    const std::uint64_t shift = part.lineShift();
    WalkChunk& first = part.first;
    sink_.applyHead(first);
    if (!takeRecords(first, 0, shift)) return false;
    if (part.rest && !takeRecords(*part.rest, part.rest->recordAt(first.joinedAt), shift))
      return false;
    const WalkChunk& last = part.last();  // its records may be the table's now
    if (last.failure != WalkFailure::None) {
      failure = {last.failure, last.failureLine + shift, last.failureAtEnd, last.failureInRecord};
      return false;
    }
    if (last.finished) return false;
    state = last.end;
    if (state.step == Step::TimeToken || state.step == Step::Tokens) state.line += shift;
    if (state.step == Step::Tokens) state.badLine += shift;
    // The record still open at the chunk's end is counted when it is complete.
    count.show(sink_.size() - (state.inRecord() ? 1 : 0));
    k_.machine.progress();
    return true;
  }

  bool takeRecords(WalkChunk& p, std::size_t from, std::uint64_t shift) {
    const std::size_t n = p.records.size() - from;
    if (n == 0) return true;
    const std::size_t got = sink_.take(p, from);
    if (got == n) return true;
    failure = {WalkFailure::NoMemory, p.lines[from + got] + shift};
    return false;
  }

  Kestrel& k_;
  const CurveSelection& sel_;
  Sink& sink_;
};

// Reads the body into the sink: a mapped text in chunks by the machine's threads, else the
// stream once, in blocks as they come. True when it read (a last record cut off at the very
// end is left out, with incomplete set); false when the failure was reported.
template <class Sink>
class BodyRead {
 public:
  BodyRead(Kestrel& k, const std::string& path, Sink& sink, std::uint64_t firstLine)
      : k_(k),
        path_(path),
        sink_(sink),
        grammar_(k, sink),
        reader_(grammar_, WalkState{}, firstLine) {}

  // releaseFrom: the file whose mapping the bytes are, to give its pages back as they are
  // taken (none when they are read again).
  bool mapped(const std::uint8_t* begin, const std::uint8_t* end, bool afterCr,
              const dos::TextFile* releaseFrom) {
    const dos::ChunkPlan plan = dos::planChunks(static_cast<std::size_t>(end - begin),
                                                k_.machine.threads(), k_.machine.chunkLimits);
    grammar_.arenas.plan(static_cast<std::size_t>(end - begin), plan.threads);
    std::function<void(const std::uint8_t*, const std::uint8_t*)> release;
    if (releaseFrom)
      release = [releaseFrom](const std::uint8_t* b, const std::uint8_t* e) {
        releaseFrom->releaseMapped(b, e);
      };
    ended(reader_.read(begin, end, true, afterCr, plan, release));
    return outcome();
  }

  // A text that is not mapped: read once, in blocks as they come, each walked up to its last
  // LF, so that no more than a block and a line are held at a time.
  bool blocks(dos::TextFile& file) {
    constexpr std::size_t kBlockBytes = 2u << 20;
    std::string pending;
    std::size_t lastLf = std::string::npos;  // in pending
    bool atEnd = false;
    try {
      for (;;) {
        while (!atEnd && (pending.size() < kBlockBytes || lastLf == std::string::npos)) {
          const std::string_view b = file.bufferedBytes();
          if (b.empty()) {
            atEnd = true;
            break;
          }
          const auto* bytes = reinterpret_cast<const std::uint8_t*>(b.data());
          for (std::size_t i = b.size(); i-- > 0;) {
            if (bytes[i] == '\n') {
              lastLf = pending.size() + i;
              break;
            }
          }
          pending.append(b);
          bool cr = false;
          file.advance(b.size(), dos::countLineEnds(bytes, bytes + b.size(), cr), cr);
        }
        const std::size_t cut = atEnd ? pending.size() : lastLf + 1;
        const auto* begin = reinterpret_cast<const std::uint8_t*>(pending.data());
        const dos::ChunkReadEnd e = reader_.read(begin, begin + cut, atEnd, false, {});
        if (e != dos::ChunkReadEnd::Read || grammar_.stopped || atEnd) {
          ended(e);
          break;
        }
        pending.erase(0, cut);
        lastLf = std::string::npos;
      }
    } catch (const std::bad_alloc&) {
      grammar_.failure = {WalkFailure::NoMemory, reader_.line};
    }
    return outcome();
  }

  // The line where the reading stands.
  std::uint64_t line() const { return reader_.line; }
  bool incomplete = false;  // the last record was cut off and left out

 private:
  void ended(dos::ChunkReadEnd e) {
    if (e == dos::ChunkReadEnd::FileChanged) {
      grammar_.failure = {WalkFailure::FileChanged, reader_.line};  // another program cut it
    } else if (e == dos::ChunkReadEnd::NoMemory) {
      grammar_.failure = {WalkFailure::NoMemory, reader_.line};
    }
  }

  bool outcome() {
    const ReadFailure& f = grammar_.failure;
    if (f.failure == WalkFailure::None) {
      // The record open at the end is complete: the text ended.
      grammar_.count.show(sink_.size());
      return true;
    }
    // A failure inside a record leaves that record uncounted.
    grammar_.count.show(sink_.size() - (f.inRecord && sink_.size() > 0 ? 1 : 0));
    if (f.atEnd && f.failure != WalkFailure::NoMemory && f.failure != WalkFailure::FileChanged) {
      // Cut off at the very end: the solver is still writing the last record.
      if (f.inRecord) sink_.removeLast();
      incomplete = true;
      return true;
    }
    switch (f.failure) {
      case WalkFailure::EndsInStartLine:
        return report("файл кончается внутри строки T="_dos);
      case WalkFailure::EndsInSummary:
        return report("файл кончается внутри строки итогов"_dos);
      case WalkFailure::BadNumber:
        return report("число не читается"_dos);
      case WalkFailure::FileChanged:
        return report("файл не читается"_dos);
      default:
        return report("не хватает памяти для таблицы"_dos);
    }
  }

  bool report(std::string_view what) {
    reportReadFailure(k_, path_, grammar_.failure.line, std::string(what));
    return false;
  }

  Kestrel& k_;
  const std::string& path_;
  Sink& sink_;
  RecordReading<Sink> grammar_;
  dos::ChunkReader<RecordReading<Sink>> reader_;
};

bool finishTable(Kestrel& k, const std::string& path, dos::TextFile& file, TableFill& fill,
                 const BodyRead<TableFill>& read, bool ok);

}  // namespace

bool buildRecordTable(Kestrel& k, dos::TextFile& file, const std::string& path) {
  std::string_view rest;
  bool afterCr = false;
  const std::uint64_t firstLine = file.lineNumber();
  RecordTable& old = k.state.graphs.recordTable;
  const CurveSelection& sel = k.state.graphs.selection;
  if (!file.mapRest(rest, afterCr)) {
    // Not mapped (a pipe, or no room to map it): it is read only once, in blocks, so the old
    // table stays until the new one is whole (two tables at the peak, never the whole text).
    TableFill fill(sel, old, nullptr);
    BodyRead<TableFill> read(k, path, fill, firstLine);
    const bool ok = read.blocks(file);
    return finishTable(k, path, file, fill, read, ok);
  }
  const auto* begin = reinterpret_cast<const std::uint8_t*>(rest.data());
  const auto* end = begin + rest.size();
  if (!old.empty()) {
    // A second visit: the body is checked first, so that the old table can go before the
    // new one is built (a failure keeps it). Only the carried-over curves' values are kept,
    // and the new table takes the old one's blocks.
    RecordCount check;
    BodyRead<RecordCount> checked(k, path, check, firstLine);
    if (!checked.mapped(begin, end, afterCr, nullptr)) return false;
    if (file.ioResult() != 0) {
      reportReadFailure(k, path, checked.line(), std::string("файл не читается"_dos));
      return false;
    }
    if (check.ordered()) {
      CarriedValues carried;
      RecordTable fresh;
      bool memory = true;
      try {
        const std::size_t n = std::min(check.size(), old.size());
        for (int q = 1; q <= curveCount; ++q) {
          if (sel.selectionCells[q][0] != carriedOverCell) continue;
          carried[q].resize(n);
          for (std::size_t i = 0; i < n; ++i) carried[q][i] = old[i].values[q];
        }
      } catch (const std::bad_alloc&) {
        memory = false;
      }
      if (!memory || !fresh.takeBlocksOf(old, check.size())) {
        reportReadFailure(k, path, checked.line(),
                          std::string("не хватает памяти для таблицы"_dos));
        return false;
      }
      TableFill fill(sel, old, &carried);
      fill.table = std::move(fresh);
      BodyRead<TableFill> read(k, path, fill, firstLine);
      const bool ok = read.mapped(begin, end, afterCr, &file);
      return finishTable(k, path, file, fill, read, ok);
    }
  }
  TableFill fill(sel, old, nullptr);
  BodyRead<TableFill> read(k, path, fill, firstLine);
  const bool ok = read.mapped(begin, end, afterCr, &file);
  return finishTable(k, path, file, fill, read, ok);
}

namespace {

// The table built (or not): finished, it replaces the old one and the marked curves are
// flagged as carried over.
bool finishTable(Kestrel& k, const std::string& path, dos::TextFile& file, TableFill& fill,
                 const BodyRead<TableFill>& read, bool ok) {
  if (ok && file.ioResult() != 0) {
    reportReadFailure(k, path, read.line(), std::string("файл не читается"_dos));
    ok = false;
  }
  if (ok && !fill.table.finish()) {
    reportReadFailure(k, path, read.line(), std::string("не хватает памяти для таблицы"_dos));
    ok = false;
  }
  if (!ok) return false;

  k.state.graphs.recordTable = std::move(fill.table);  // the old records go now
  CurveSelection& sel = k.state.graphs.selection;
  for (int q = 1; q <= curveCount; ++q)
    if (sel.curveMark[q] != ' ') sel.selectionCells[q][0] = carriedOverCell;
  if (read.incomplete) {
    dos::Console& con = k.console();
    con.moveCursor(1, 9);
    con.write(" Последняя запись файла не дописана и не взята"_dos);
    con.endLine();
  }
  return true;
}

}  // namespace
