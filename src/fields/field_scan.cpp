/*
 * Walks the body of the result file from the current position to the next field block, the end of
 * the text or a number that does not parse. FieldScan maps the rest of the file and gives it to a
 * dos::ChunkReader, which works through walk and take: walk parses one chunk, take merges its
 * result into the members. The visit's time and summary are written only in finish, which then
 * reports a failure or moves the file on to the block.
 */
#include "fields/field_scan.h"

#include <cstring>
#include <string>

#include "fields/field_visit.h"
#include "fields/field_walk.h"
#include "graphs/result_file.h"
#include "platform/chunk_walk.h"
#include "platform/code_page_866.h"
#include "platform/parallel_chunks.h"
#include "platform/pascal_format.h"
#include "shell/kestrel.h"

namespace {

// An object serves one run, since nothing resets its members. walk is const and writes its results
// to out alone, so chunks can be walked at the same time; take must see them in file order,
// because later values replace earlier ones.
class FieldScan {
 public:
  // The chunk reader's grammar.
  using State = FieldWalkState;
  using Walk = FieldWalkChunk;
  static constexpr std::string_view kChunkStart = "T=";
  static auto startStates() { return FieldWalkState::startStates(); }
  static int startIndex(const FieldWalkState& s) { return FieldWalkState::startIndex(s); }

  explicit FieldScan(FieldVisit& v) : v_(v) {}

  // On NotMapped blockCode is left untouched; otherwise it is set, to 0 unless a block was found.
  FieldScanEnd run(std::uint8_t& blockCode) {
    std::string_view rest;
    bool afterCr = false;
    if (!v_.file.mapRest(rest, afterCr)) return FieldScanEnd::NotMapped;
    begin_ = reinterpret_cast<const std::uint8_t*>(rest.data());
    const std::uint8_t* const end = begin_ + rest.size();
    dos::ChunkReader<FieldScan> reader(*this, FieldWalkState{}, v_.file.lineNumber());

    // The first stretch is walked on this thread, up to a line end (blocks often follow each
    // other closely); what lies beyond it, in chunks at the same time when it is long.
    const dos::ChunkLimits& limits = v_.k.machine.chunkLimits;
    const std::size_t first = limits.firstStretch;
    const std::uint8_t* cut = end;
    // Were firstStretch 1000, a rest of 1500 bytes would be walked whole, while one of 1501 would
    // be cut after the first line feed at or beyond offset 1000. Without such a line feed, or when
    // it is the last byte, cut stays at end.
    if (rest.size() > first + first / 2) {
      const auto* lf =
          static_cast<const std::uint8_t*>(std::memchr(begin_ + first, '\n', rest.size() - first));
      if (lf && lf + 1 < end) cut = lf + 1;
    }
    // The pages of the stretches walked are given back as they are taken.
    const dos::TextFile& file = v_.file;
    const auto release = [&file](const std::uint8_t* b, const std::uint8_t* e) {
      file.releaseMapped(b, e);
    };
    ended(reader.read(begin_, cut, cut == end, afterCr, {}, release), reader.line);
    if (!stopped_ && cut < end) {
      const dos::ChunkPlan plan =
          dos::planChunks(static_cast<std::size_t>(end - cut), v_.k.machine.threads(), limits);
      // The same reader goes on from the first stretch. No carriage return is pending, because cut
      // lies just behind a line feed, and the stretch is final, because it runs to the end of the
      // text.
      ended(reader.read(cut, end, true, false, plan, release), reader.line);
    }
    finish();
    blockCode = blockCode_;
    return result_;
  }

  void walk(const std::uint8_t* begin, const std::uint8_t* end, bool final, bool afterCr,
            const FieldWalkState& from, FieldWalkChunk& out) const {
    walkFieldChunk(begin, end, final, afterCr, from, out);
  }

  // In order: the values the chunk set (the main walk's after the two met), and where the
  // walk stopped.
  bool take(const dos::ChunkPart<FieldWalkChunk>& part, FieldWalkState& state) {
    const FieldWalkChunk& first = part.first;
    const FieldWalkChunk* rest = part.rest;
    for (int f = 0; f < kFieldWalkValues; ++f) {
      // The second walk counts only from joinedAt on: with joinedAt 500, its value set at 620
      // wins, but one set at 300 gives way to the first walk's. A value set by neither keeps what
      // earlier chunks left.
      if (rest && rest->setAt[f] != FieldWalkChunk::kUnset && rest->setAt[f] >= first.joinedAt) {
        keep(f, rest->values[f]);
      } else if (first.setAt[f] != FieldWalkChunk::kUnset) {
        keep(f, first.values[f]);
      }
    }
    v_.k.machine.progress();
    const FieldWalkChunk& last = part.last();
    switch (last.end) {
      case FieldWalkChunk::End::ChunkEnd:
        state = last.state;
        // A summary line can be split between chunks, so its bad line number travels in the state
        // and needs the same shift as failureLine below.
        if (state.step == FieldWalkState::Step::Tokens) state.badLine += part.lineShift();
        lineEnds_ += last.lineEnds;
        return true;
      case FieldWalkChunk::End::Block:
        stopped_ = true;
        result_ = FieldScanEnd::Block;
        blockCode_ = last.blockCode;
        // stopOffset counts from the chunk's start: a chunk beginning at byte 5000 that stops at
        // 120 has consumed 5120.
        consumed_ = static_cast<std::uint64_t>(part.begin - begin_) + last.stopOffset;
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
        failureLine_ = last.failureLine + part.lineShift();
        return false;
    }
    return false;
  }

 private:
  // The walks on this thread need no memory: a reading cut short is a file that shrank.
  void ended(dos::ChunkReadEnd e, std::uint64_t line) {
    if (e != dos::ChunkReadEnd::Read) fileChanged(line);
  }

  // The file shrank while it was read (another program cut it).
  void fileChanged(std::uint64_t line) {
    // Also keeps run from starting the second stretch.
    stopped_ = true;
    result_ = FieldScanEnd::Failed;
    failureLine_ = line;
    failureText_ = "файл не читается"_dos;
  }

  void keep(int f, double value) {
    values_[f] = value;
    set_[f] = true;
  }

  // Values gathered before a failure still reach the visit, but timeText then stays as it was. The
  // copying has to come first, since timeText is formatted from v_.time.
  void finish() {
    FieldSummary& s = v_.summary;
    // The order must match the Value enum of the chunk walk, with the time at index 0.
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
    // The file is moved only for a block, by the bytes and line ends summed over the chunks, so
    // that reading resumes right after the block line's two characters.
    if (result_ == FieldScanEnd::Block) v_.file.advance(consumed_, lineEnds_, endsWithCr_);
  }

  FieldVisit& v_;
  const std::uint8_t* begin_ = nullptr;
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
