#include "graphs/build_record_table.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "graphs/record_walk.h"
#include "graphs/result_file.h"
#include "platform/code_page_866.h"
#include "platform/line_ends.h"
#include "platform/mapped_read.h"
#include "platform/parallel_chunks.h"
#include "platform/text_file.h"
#include "shell/kestrel.h"

namespace {

using Step = WalkState::Step;

// The states other than LineStart that the walk may stand in right after an LF: a chunk is
// walked from each of them too. Any other state is rare (a label or tokens across lines)
// and its chunk is walked again from it, on the calling thread.
std::array<WalkState, 4> otherStartStates() {
  std::array<WalkState, 4> s{};
  s[0].step = Step::SecondChar;  // an empty line's LF read as its first character
  s[0].c1 = '\n';
  s[1].step = Step::SkipLine;
  s[2].step = Step::SkipIgnoredLine;
  s[3].step = Step::RecordLine;
  return s;
}

int otherStateIndex(const WalkState& s) {
  switch (s.step) {
    case Step::SecondChar:
      return s.c1 == 'T' ? -1 : 0;
    case Step::SkipLine:
      return 1;
    case Step::SkipIgnoredLine:
      return 2;
    case Step::RecordLine:
      return 3;
    default:
      return -1;
  }
}

void writeProgress(dos::Console& con, std::size_t count) {
  con.moveCursor(1, 8);
  con.write(" Создано "_dos);
  con.writeInteger(static_cast<long long>(count));
  con.write(" записей"_dos);
  con.endLine();
}

// The walks of one chunk, from every start state.
struct ChunkWalks {
  WalkChunk main;
  std::array<WalkChunk, 4> others;
  bool noMemory = false;
  bool fileChanged = false;
};

class TableBuild {
 public:
  // countOnly: the walk only checks the body and counts its records (and whether their
  // times keep their order); carriedValues: the carried-over curves' values by position
  // (else they come from the old table).
  TableBuild(Kestrel& k, const std::string& path, bool countOnly = false,
             const std::array<std::vector<double>, curveCount + 1>* carriedValues = nullptr)
      : k_(k), path_(path), countOnly_(countOnly), carriedValues_(carriedValues) {
    const CurveSelection& sel = k.state.graphs.selection;
    for (int q = 1; q <= curveCount; ++q) {
      carried_[q] = sel.selectionCells[q][0] == carriedOverCell;
      anyCarried_ = anyCarried_ || carried_[q];
    }
  }

  bool run(const std::uint8_t* begin, const std::uint8_t* end, bool afterCr,
           std::uint64_t firstLine) {
    const std::size_t bytes = static_cast<std::size_t>(end - begin);
    const dos::ChunkPlan plan = dos::planChunks(bytes, k_.machine.threads());
    const unsigned threads = plan.threads;
    parallel_ = threads > 1;
    if (!dos::readMapped(
            [&] { ends_ = dos::splitAtLineEnds(begin, end, plan.chunkBytes, "T="); })) {
      fileChanged();
      return outcome();
    }
    begin_ = begin;
    afterCr_ = afterCr;
    line_ = firstLine;
    walks_.resize(parallel_ ? ends_.size() : 1);
    dos::workInChunks(
        ends_.size(), threads, 2 * threads, [this](std::size_t i) { walkEveryState(i); },
        [this](std::size_t i) { return handBack(i); });
    return outcome();
  }

  // A text that is not mapped: read once, in blocks as they come, each walked up to its last
  // LF, so that no more than a block and a line are held at a time.
  bool runBlocks(dos::TextFile& file, std::uint64_t firstLine) {
    constexpr std::size_t kBlockBytes = 2u << 20;
    line_ = firstLine;
    std::string pending;
    std::size_t lastLf = std::string::npos;  // in pending
    bool atEnd = false;
    ChunkWalks w;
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
        walkChunk(begin, begin + cut, atEnd, false, state_, line_, k_.state.graphs.selection,
                  w.main);
        if (!takeWalk(w, w.main)) break;
        pending.erase(0, cut);
        lastLf = std::string::npos;
      }
    } catch (const std::bad_alloc&) {
      noMemory(line_);
    }
    return outcome();
  }

  RecordTable table;
  // Records in the table (or counted).
  std::size_t size() const { return countOnly_ ? counted_ : table.size(); }
  // Counted: the times from the second record on never decrease.
  bool ordered() const { return ordered_; }
  bool carried(int q) const { return carried_[q]; }
  // The line where the reading stands.
  std::uint64_t line() const { return line_; }

 private:
  const std::uint8_t* chunkBegin(std::size_t i) const { return i == 0 ? begin_ : ends_[i - 1]; }
  bool isLast(std::size_t i) const { return i + 1 == ends_.size(); }

  // On a worker: the chunk from LineStart, then from the other states until they meet it.
  void walkEveryState(std::size_t i) {
    if (!parallel_ || i == 0) return;  // the first chunk's state is known: walked in order
    ChunkWalks& w = walks_[i];
    const CurveSelection& sel = k_.state.graphs.selection;
    try {
      w.fileChanged = !dos::readMapped([&] {
        walkChunk(chunkBegin(i), ends_[i], isLast(i), false, WalkState{}, 0, sel, w.main);
        const auto others = otherStartStates();
        for (std::size_t s = 0; s < others.size(); ++s)
          walkChunk(chunkBegin(i), ends_[i], isLast(i), false, others[s], 0, sel, w.others[s],
                    &w.main);
      });
      makeBlocks(w.main.records.size());
    } catch (const std::bad_alloc&) {
      w.noMemory = true;
    }
  }

  // On a worker: the table's blocks for the records walked so far, their pages touched, so
  // that the calling thread only copies into them.
  void makeBlocks(std::size_t records) {
    if (carriedValues_ || countOnly_) return;  // the table has its blocks, or none is built
    std::unique_lock lock(blocksLock_);
    walked_ += records;
    while (blocksMade_ * RecordTable::kBlockRecords < walked_) {
      ++blocksMade_;
      lock.unlock();
      // Value-initialised: the zeroes touch every page here rather than on the copying thread.
      std::unique_ptr<TableRecord[]> block(new (std::nothrow)
                                               TableRecord[RecordTable::kBlockRecords]());
      lock.lock();
      if (block) spareBlocks_.push_back(std::move(block));
    }
  }

  // On the calling thread: the blocks made so far into the table.
  void takeSpareBlocks() {
    const std::lock_guard lock(blocksLock_);
    for (auto& b : spareBlocks_) table.addBlock(std::move(b));
    spareBlocks_.clear();
  }

  // On the calling thread, in order: the walk of the chunk from the state the previous chunk
  // ended in, into the table.
  bool handBack(std::size_t i) {
    ChunkWalks& w = walks_[parallel_ ? i : 0];
    const WalkChunk* chosen = nullptr;
    const int other = otherStateIndex(state_);
    if (parallel_ && i > 0 && !w.noMemory && !w.fileChanged &&
        (state_.step == Step::LineStart ||
         (other >= 0 && !w.others[static_cast<std::size_t>(other)].gaveUp))) {
      chosen =
          state_.step == Step::LineStart ? &w.main : &w.others[static_cast<std::size_t>(other)];
    } else {
      try {
        if (!dos::readMapped([&] {
              walkChunk(chunkBegin(i), ends_[i], isLast(i), i == 0 ? afterCr_ : false, state_,
                        line_, k_.state.graphs.selection, w.main);
            }))
          return fileChanged();
      } catch (const std::bad_alloc&) {
        return noMemory(line_);
      }
      chosen = &w.main;
    }
    if (!takeWalk(w, *chosen)) return false;
    if (parallel_ && i > 0) w = ChunkWalks();  // its records are in the table now
    return true;
  }

  // On the calling thread: a chunk's walk from the state the previous chunk ended in (the
  // main walk's rest after it when the two met), into the table. False at the end of the
  // text or at a failure.
  bool takeWalk(const ChunkWalks& w, const WalkChunk& chosen) {
    const std::uint64_t shift = line_ - chosen.firstLine;
    applyHead(chosen);
    if (!take(chosen, 0, shift)) return false;
    const WalkChunk& last = chosen.joined ? w.main : chosen;
    if (chosen.joined && !take(w.main, chosen.joinedAt, shift)) return false;
    line_ += last.lineEnds;
    if (last.failure != WalkFailure::None) {
      failure_ = last.failure;
      failureLine_ = last.failureLine + shift;
      failureAtEnd_ = last.failureAtEnd;
      failureInRecord_ = last.failureInRecord;
      return false;
    }
    if (last.finished) return false;
    state_ = last.end;
    if (state_.step == Step::TimeToken || state_.step == Step::Tokens) state_.line += shift;
    // The record still open at the chunk's end is counted when it is complete.
    writeCount(size() - (inRecord(state_) ? 1 : 0));
    k_.machine.progress();
    return true;
  }

  static bool inRecord(const WalkState& s) {
    return s.step == Step::SkipStartLine || s.step == Step::SkipIgnoredLine ||
           s.step == Step::RecordLine || s.step == Step::Label || s.step == Step::Tokens ||
           s.step == Step::SkipSummaryRest;
  }

  // Values of summary lines that belong to the record open before the chunk.
  void applyHead(const WalkChunk& p) {
    if (p.headMask == 0 || table.empty() || countOnly_) return;
    TableRecord& r = table[table.size() - 1];
    for (int slot = 0; slot <= curveCount; ++slot)
      if (p.headMask & (1u << slot)) r.values[slot] = p.head[slot];
  }

  // The chunk's records from `from` on, into the table, carried-over curves from the old one.
  bool take(const WalkChunk& p, std::size_t from, std::uint64_t shift) {
    const std::size_t n = p.records.size() - from;
    if (countOnly_) {
      for (std::size_t i = from; i < p.records.size(); ++i) {
        const double time = p.records[i].time;
        if (counted_ >= 2 && time < lastTime_) ordered_ = false;
        lastTime_ = time;
        ++counted_;
      }
      return true;
    }
    if (parallel_) takeSpareBlocks();
    const std::size_t first = table.size();
    const std::size_t got = table.appendRecords(p.records.data() + from, n);
    const RecordTable& old = k_.state.graphs.recordTable;
    if (anyCarried_) {
      for (int q = 1; q <= curveCount; ++q) {
        if (!carried_[q]) continue;
        const std::size_t known = carriedValues_ ? (*carriedValues_)[q].size() : old.size();
        for (std::size_t i = first; i < first + got && i < known; ++i)
          table[i].values[q] = carriedValues_ ? (*carriedValues_)[q][i] : old[i].values[q];
      }
    }
    if (got < n) return noMemory(p.lines[from + got] + shift);
    return true;
  }

  // The file shrank while it was read (another program cut it).
  bool fileChanged() {
    failure_ = WalkFailure::FileChanged;
    failureLine_ = line_;
    return false;
  }

  bool noMemory(std::uint64_t line) {
    failure_ = WalkFailure::NoMemory;
    failureLine_ = line;
    return false;
  }

  void writeCount(std::size_t count) {
    if (count == shownCount_ || count == 0) return;
    shownCount_ = count;
    writeProgress(k_.console(), count);
  }

  bool outcome() {
    if (failure_ == WalkFailure::None) {
      // The record open at the end is complete: the text ended.
      writeCount(size());
      return true;
    }
    // A failure inside a record leaves that record uncounted.
    const std::size_t complete = size() - (failureInRecord_ && size() > 0 ? 1 : 0);
    writeCount(complete);
    if (failureAtEnd_ && failure_ != WalkFailure::NoMemory &&
        failure_ != WalkFailure::FileChanged) {
      // Cut off at the very end: the solver is still writing the last record.
      if (failureInRecord_ && countOnly_) --counted_;
      if (failureInRecord_ && !countOnly_) table.removeLast();
      incomplete = true;
      return true;
    }
    switch (failure_) {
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
    reportReadFailure(k_, path_, failureLine_, std::string(what));
    return false;
  }

 public:
  bool incomplete = false;  // the last record was cut off and left out

 private:
  Kestrel& k_;
  const std::string& path_;
  bool carried_[curveCount + 1] = {};
  bool anyCarried_ = false;
  bool countOnly_;
  const std::array<std::vector<double>, curveCount + 1>* carriedValues_;
  std::size_t counted_ = 0;
  std::mutex blocksLock_;
  std::vector<std::unique_ptr<TableRecord[]>> spareBlocks_;
  std::size_t walked_ = 0, blocksMade_ = 0;
  double lastTime_ = 0;
  bool ordered_ = true;
  bool parallel_ = false;
  std::vector<const std::uint8_t*> ends_;
  const std::uint8_t* begin_ = nullptr;
  bool afterCr_ = false;
  std::vector<ChunkWalks> walks_;
  WalkState state_;
  std::uint64_t line_ = 1;
  std::size_t shownCount_ = 0;
  WalkFailure failure_ = WalkFailure::None;
  std::uint64_t failureLine_ = 0;
  bool failureAtEnd_ = false;
  bool failureInRecord_ = false;
};

bool finishTable(Kestrel& k, const std::string& path, dos::TextFile& file, TableBuild& build,
                 bool ok);

}  // namespace

bool buildRecordTable(Kestrel& k, dos::TextFile& file, const std::string& path) {
  std::string_view rest;
  bool afterCr = false;
  const std::uint64_t firstLine = file.lineNumber();
  RecordTable& old = k.state.graphs.recordTable;
  std::optional<TableBuild> built;
  if (!file.mapRest(rest, afterCr)) {
    // Not mapped (a pipe, or no room to map it): it is read only once, in blocks, so the old
    // table stays until the new one is whole (two tables at the peak, never the whole text).
    built.emplace(k, path);
    const bool ok = built->runBlocks(file, firstLine);
    return finishTable(k, path, file, *built, ok);
  }
  const auto* begin = reinterpret_cast<const std::uint8_t*>(rest.data());
  const auto* end = begin + rest.size();
  if (!old.empty()) {
    // A second visit: the body is checked first, so that the old table can go before the
    // new one is built (a failure keeps it). Only the carried-over curves' values are kept,
    // and the new table takes the old one's blocks.
    TableBuild check(k, path, true);
    if (!check.run(begin, end, afterCr, firstLine)) return false;
    if (file.ioResult() != 0) {
      reportReadFailure(k, path, check.line(), std::string("файл не читается"_dos));
      return false;
    }
    if (check.ordered()) {
      std::array<std::vector<double>, curveCount + 1> carried;
      RecordTable fresh;
      bool memory = true;
      try {
        const std::size_t n = std::min(check.size(), old.size());
        for (int q = 1; q <= curveCount; ++q) {
          if (!check.carried(q)) continue;
          carried[q].resize(n);
          for (std::size_t i = 0; i < n; ++i) carried[q][i] = old[i].values[q];
        }
      } catch (const std::bad_alloc&) {
        memory = false;
      }
      if (!memory || !fresh.takeBlocksOf(old, check.size())) {
        reportReadFailure(k, path, check.line(), std::string("не хватает памяти для таблицы"_dos));
        return false;
      }
      built.emplace(k, path, false, &carried);
      built->table = std::move(fresh);
      const bool ok = built->run(begin, end, afterCr, firstLine);
      return finishTable(k, path, file, *built, ok);
    }
  }
  built.emplace(k, path);
  const bool ok = built->run(begin, end, afterCr, firstLine);
  return finishTable(k, path, file, *built, ok);
}

namespace {

// The table built (or not): finished, it replaces the old one and the marked curves are
// flagged as carried over.
bool finishTable(Kestrel& k, const std::string& path, dos::TextFile& file, TableBuild& build,
                 bool ok) {
  if (ok && file.ioResult() != 0) {
    reportReadFailure(k, path, build.line(), std::string("файл не читается"_dos));
    ok = false;
  }
  if (ok && !build.table.finish()) {
    reportReadFailure(k, path, build.line(), std::string("не хватает памяти для таблицы"_dos));
    ok = false;
  }
  if (!ok) return false;

  k.state.graphs.recordTable = std::move(build.table);  // the old records go now
  CurveSelection& sel = k.state.graphs.selection;
  for (int q = 1; q <= curveCount; ++q)
    if (sel.curveMark[q] != ' ') sel.selectionCells[q][0] = carriedOverCell;
  if (build.incomplete) {
    dos::Console& con = k.console();
    con.moveCursor(1, 9);
    con.write(" Последняя запись файла не дописана и не взята"_dos);
    con.endLine();
  }
  return true;
}

}  // namespace
