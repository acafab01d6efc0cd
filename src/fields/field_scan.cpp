#include "fields/field_scan.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fields/field_visit.h"
#include "fields/field_walk.h"
#include "graphs/result_file.h"
#include "platform/code_page_866.h"
#include "platform/mapped_read.h"
#include "platform/parallel_chunks.h"
#include "platform/pascal_format.h"
#include "shell/kestrel.h"

namespace {

using Step = FieldWalkState::Step;

// The first stretch is walked on this thread (blocks often follow each other closely);
// what lies beyond it, in chunks at the same time when it is long.
constexpr std::size_t kFirstStretch = 1u << 20;

std::array<FieldWalkState, 3> otherStartStates() {
  std::array<FieldWalkState, 3> s{};
  s[0].step = Step::SecondChar;  // an empty line's LF read as its first character
  s[0].c1 = '\n';
  s[1].step = Step::SkipLines;
  s[1].count = 1;
  s[2].step = Step::SkipLines;  // the line after a record start, and one more
  s[2].count = 2;
  return s;
}

int otherStateIndex(const FieldWalkState& s) {
  if (s.step == Step::SecondChar) return s.c1 == '\n' ? 0 : -1;
  if (s.step == Step::SkipLines && (s.count == 1 || s.count == 2)) return s.count;
  return -1;
}

struct ChunkWalks {
  FieldWalkChunk main;
  std::array<FieldWalkChunk, 3> others;
  bool fileChanged = false;
};

class FieldScan {
 public:
  explicit FieldScan(FieldVisit& v) : v_(v) {}

  FieldScanEnd run(std::uint8_t& blockCode) {
    std::string_view rest;
    bool afterCr = false;
    if (!v_.file.mapRest(rest, afterCr)) return FieldScanEnd::NotMapped;
    begin_ = reinterpret_cast<const std::uint8_t*>(rest.data());
    const std::uint8_t* const end = begin_ + rest.size();
    finalEnd_ = end;
    line_ = v_.file.lineNumber();
    afterCr_ = afterCr;

    // The first stretch, up to a line end.
    const std::uint8_t* cut = end;
    if (rest.size() > kFirstStretch + kFirstStretch / 2) {
      const auto* lf = static_cast<const std::uint8_t*>(
          std::memchr(begin_ + kFirstStretch, '\n', rest.size() - kFirstStretch));
      if (lf && lf + 1 < end) cut = lf + 1;
    }
    walkStretch(begin_, {cut}, 1);
    if (!stopped_ && cut < end) {
      const std::size_t bytes = static_cast<std::size_t>(end - cut);
      const dos::ChunkPlan plan = dos::planChunks(bytes, v_.k.machine.threads());
      std::vector<const std::uint8_t*> ends;
      if (dos::readMapped([&] { ends = dos::splitAtLineEnds(cut, end, plan.chunkBytes, "T="); })) {
        walkStretch(cut, std::move(ends), plan.threads);
      } else {
        fileChanged();
      }
    }
    finish();
    blockCode = blockCode_;
    return result_;
  }

 private:
  void walkStretch(const std::uint8_t* begin, std::vector<const std::uint8_t*> ends,
                   unsigned threads) {
    stretchBegin_ = begin;
    ends_ = std::move(ends);
    parallel_ = threads > 1;
    walks_.assign(parallel_ ? ends_.size() : 1, ChunkWalks());
    dos::workInChunks(
        ends_.size(), threads, 2 * threads, [this](std::size_t i) { walkEveryState(i); },
        [this](std::size_t i) { return handBack(i); });
  }

  const std::uint8_t* chunkBegin(std::size_t i) const {
    return i == 0 ? stretchBegin_ : ends_[i - 1];
  }

  void walkEveryState(std::size_t i) {
    if (!parallel_ || i == 0) return;
    ChunkWalks& w = walks_[i];
    const bool final = isFinalChunk(i);
    w.fileChanged = !dos::readMapped([&] {
      walkFieldChunk(chunkBegin(i), ends_[i], final, false, FieldWalkState{}, 0, w.main);
      const auto others = otherStartStates();
      for (std::size_t s = 0; s < others.size(); ++s)
        walkFieldChunk(chunkBegin(i), ends_[i], final, false, others[s], 0, w.others[s], &w.main);
    });
  }

  bool isFinalChunk(std::size_t i) const { return ends_[i] == finalEnd_; }

  bool handBack(std::size_t i) {
    ChunkWalks& w = walks_[parallel_ ? i : 0];
    const FieldWalkChunk* chosen = nullptr;
    const int other = otherStateIndex(state_);
    if (parallel_ && i > 0 && !w.fileChanged &&
        (state_.step == Step::LineStart ||
         (other >= 0 && !w.others[static_cast<std::size_t>(other)].gaveUp))) {
      chosen =
          state_.step == Step::LineStart ? &w.main : &w.others[static_cast<std::size_t>(other)];
    } else {
      const bool atStart = chunkBegin(i) == begin_;
      if (!dos::readMapped([&] {
            walkFieldChunk(chunkBegin(i), ends_[i], isFinalChunk(i), atStart ? afterCr_ : false,
                           state_, line_, w.main);
          })) {
        fileChanged();
        return false;
      }
      chosen = &w.main;
    }
    const std::uint64_t shift = line_ - chosen->firstLine;
    const FieldWalkChunk& last = chosen->joined ? w.main : *chosen;
    for (int f = 0; f < kFieldWalkValues; ++f) {
      if (chosen->joined && w.main.setAt[f] != FieldWalkChunk::kUnset &&
          w.main.setAt[f] >= chosen->joinedAt) {
        keep(f, w.main.values[f]);
      } else if (chosen->setAt[f] != FieldWalkChunk::kUnset) {
        keep(f, chosen->values[f]);
      }
    }
    const std::uint64_t chunkOffset = static_cast<std::uint64_t>(chunkBegin(i) - begin_);
    v_.k.machine.progress();
    switch (last.end) {
      case FieldWalkChunk::End::ChunkEnd:
        state_ = last.state;
        line_ += last.lineEnds;
        lineEnds_ += last.lineEnds;
        consumed_ = static_cast<std::uint64_t>(ends_[i] - begin_);
        endsWithCr_ = last.endsWithCr;
        return true;
      case FieldWalkChunk::End::Block:
        stopped_ = true;
        result_ = FieldScanEnd::Block;
        blockCode_ = last.blockCode;
        consumed_ = chunkOffset + last.stopOffset;
        lineEnds_ += last.lineEnds;
        endsWithCr_ = last.endsWithCr;
        return false;
      case FieldWalkChunk::End::TextEnd:
        stopped_ = true;
        result_ = FieldScanEnd::TextEnd;
        return false;
      case FieldWalkChunk::End::BadNumber:
        stopped_ = true;
        result_ = FieldScanEnd::Failed;
        failureLine_ = last.failureLine + shift;
        return false;
    }
    return false;
  }

  // The file shrank while it was read (another program cut it).
  void fileChanged() {
    stopped_ = true;
    result_ = FieldScanEnd::Failed;
    failureLine_ = line_;
    failureText_ = "файл не читается"_dos;
  }

  void keep(int f, double value) {
    values_[f] = value;
    set_[f] = true;
  }

  void finish() {
    FieldSummary& s = v_.summary;
    double* const targets[kFieldWalkValues] = {&v_.time, &s.PSImax, &s.PSImin, &s.OMmax,
                                               &s.OMmin, &s.Tcp,    &s.Ccp};
    for (int f = 0; f < kFieldWalkValues; ++f)
      if (set_[f]) *targets[f] = values_[f];
    if (set_[0] && result_ != FieldScanEnd::Failed)
      v_.k.state.fields.timeText = dos::formatFixed(v_.time, 6, 4);
    if (result_ == FieldScanEnd::Failed) {
      reportReadFailure(v_.k, v_.path, failureLine_, std::string(failureText_));
      return;
    }
    if (result_ == FieldScanEnd::Block) v_.file.advance(consumed_, lineEnds_, endsWithCr_);
  }

  FieldVisit& v_;
  const std::uint8_t* begin_ = nullptr;
  const std::uint8_t* finalEnd_ = nullptr;
  const std::uint8_t* stretchBegin_ = nullptr;
  std::vector<const std::uint8_t*> ends_;
  bool parallel_ = false;
  bool afterCr_ = false;
  std::vector<ChunkWalks> walks_;
  FieldWalkState state_;
  std::uint64_t line_ = 1;
  std::uint64_t lineEnds_ = 0;
  std::uint64_t consumed_ = 0;
  bool endsWithCr_ = false;
  bool stopped_ = false;
  FieldScanEnd result_ = FieldScanEnd::TextEnd;
  std::uint8_t blockCode_ = 0;
  std::uint64_t failureLine_ = 0;
  std::string_view failureText_ = "число не читается"_dos;
  std::array<double, kFieldWalkValues> values_{};
  std::array<bool, kFieldWalkValues> set_{};
};

}  // namespace

FieldScanEnd scanToNextBlock(FieldVisit& v, std::uint8_t& blockCode) {
  return FieldScan(v).run(blockCode);
}
