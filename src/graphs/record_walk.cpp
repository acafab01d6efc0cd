#include "graphs/record_walk.h"

#include <algorithm>
#include <bit>

#include "graphs/quantity_columns.h"
#include "platform/text_scanner.h"

namespace {

using Step = WalkState::Step;

class Walk {
 public:
  Walk(dos::TextScanner& in, const CurveSelection& sel, WalkChunk& out)
      : in_(in), sel_(sel), out_(out) {
    // The values a summary line's reals go to: columns nobody owns are only checked.
    for (std::uint8_t code = '1'; code <= '7'; ++code) {
      const int c = firstColumnOf(code);
      for (int i = 0; i < 3; ++i) {
        slots_[code - '1'][i] = static_cast<std::uint8_t>(sel_.columnCurve[c + i]);
        if (sel_.columnCurve[c + i] != 0) wanted_[code - '1'] |= 1u << i;
      }
    }
  }

  void run(WalkState s) {
    for (;;) {
      if (in_.atChunkEnd()) return suspend(s);
      switch (s.step) {
        case Step::LineStart:
          if (in_.eof()) return finish();
          lineOffset_ = in_.offset();
          if (out_.atLineStart(lineOffset_)) return;
          s.c1 = in_.readChar();
          s.step = Step::SecondChar;
          break;
        case Step::SecondChar: {
          const std::uint8_t c2 = in_.readChar();
          if (s.c1 == 'T' && c2 == '=') {
            s.line = line();
            s.step = Step::TimeToken;
          } else {
            s.step = Step::SkipLine;
          }
          break;
        }
        case Step::SkipLine:
          if (in_.skipLine()) s.step = Step::LineStart;
          break;
        case Step::TimeToken: {
          in_.skipBlanks();
          if (in_.atChunkEnd()) break;
          // A failure here is before the record: the records before it are whole.
          if (in_.eof()) return fail(WalkFailure::EndsInStartLine, s.line, true, false);
          const double time = in_.readReal();
          if (in_.takeError()) return fail(WalkFailure::BadNumber, line(), in_.eof(), false);
          // Copied from a blank record: cheaper than clearing a new one in place.
          static constexpr TableRecord kBlank{};
          if (!out_.records.empty() && time < out_.records.back().time)
            out_.lastDescent = out_.records.size();
          out_.records.push_back(kBlank);
          out_.records.back().time = time;
          out_.lines.push_back(line());
          out_.offsets.push_back(lineOffset_);
          s.step = Step::SkipStartLine;
          break;
        }
        case Step::SkipStartLine:
          if (in_.skipLine()) s.step = Step::SkipIgnoredLine;
          break;
        case Step::SkipIgnoredLine:
          if (in_.skipLine()) s.step = Step::RecordLine;
          break;
        case Step::RecordLine: {
          // The record's summary lines one after another while they read at once.
          std::uint8_t ch;
          for (;;) {
            ch = in_.readChar();
            if (ch < '1' || ch > '7') break;
            const unsigned wanted = wanted_[ch - '1'];
            if (!out_.records.empty()) {
              // Straight into the record, which a line not taken leaves to the reads one by
              // one (they store the same values, or the record is dropped).
              if (!in_.quickSummaryLine(out_.records.back().values.data(), slots_[ch - '1'],
                                        wanted))
                break;
            } else {
              double values[3];
              if (!in_.quickSummaryLine(values, 7, wanted)) break;
              store(ch, values);
            }
            if (in_.atChunkEnd()) return suspend(s);  // the next line is the record's again
          }
          if (ch < '1' || ch > '7') {
            s.step = Step::SkipLine;  // the record ends with this line, unseen
            break;
          }
          s.code = ch;
          s.labelLeft = 19;
          s.step = Step::Label;
          break;
        }
        case Step::Label:
          while (s.labelLeft > 0 && !in_.atChunkEnd()) {
            in_.readChar();
            --s.labelLeft;
          }
          if (s.labelLeft > 0) break;
          s.line = line();
          s.token = 0;
          s.badNumber = false;
          s.step = Step::Tokens;
          break;
        case Step::Tokens:
          while (s.token < 7) {
            in_.skipBlanks();
            if (in_.atChunkEnd()) break;
            if (in_.eof()) return fail(WalkFailure::EndsInSummary, s.line, true, true);
            if (s.token % 3 == 0) {
              s.values[s.token / 3] = in_.readReal();
            } else {
              in_.readInteger();
            }
            // The first number that does not parse is the one the failure names.
            if (in_.takeError() && !s.badNumber) {
              s.badNumber = true;
              s.badLine = line();
              badAtEnd_ = in_.eof();
            }
            ++s.token;
          }
          if (s.token < 7) break;
          if (s.badNumber)
            return fail(WalkFailure::BadNumber, s.badLine, badAtEnd_ && in_.eof(), true);
          store(s.code, s.values);
          s.step = Step::SkipSummaryRest;
          break;
        case Step::SkipSummaryRest:
          if (in_.skipLine()) s.step = Step::RecordLine;
          break;
      }
    }
  }

 private:
  std::uint64_t line() const { return out_.firstLine + in_.lineEnds(); }

  // Only the values that go to a curve: slot 0 (the columns nobody owns) is left at 0.
  void store(std::uint8_t code, const double (&values)[3]) {
    const std::uint8_t* slots = slots_[code - '1'];
    if (!out_.records.empty()) {
      CurveValues& v = out_.records.back().values;
      for (unsigned w = wanted_[code - '1']; w != 0; w &= w - 1) {
        const int i = std::countr_zero(w);
        v[slots[i]] = values[i];
      }
      return;
    }
    for (int i = 0; i < 3; ++i) {
      const int slot = slots[i];
      if (slot == 0) continue;
      out_.head[slot] = values[i];
      out_.headMask = static_cast<std::uint16_t>(out_.headMask | (1u << slot));
    }
  }

  void suspend(const WalkState& s) {
    out_.end = s;
    counts();
  }
  void finish() {
    out_.finished = true;
    counts();
  }
  // inRecord: in a summary line, so the record open then is incomplete.
  void fail(WalkFailure f, std::uint64_t line, bool atEnd, bool inRecord) {
    out_.failure = f;
    out_.failureLine = line;
    out_.failureAtEnd = atEnd;
    out_.failureInRecord = inRecord;
    finish();
  }
  void counts() {
    out_.lineEnds = in_.lineEnds();
    out_.endsWithCr = in_.afterCr();
  }

  dos::TextScanner& in_;
  const CurveSelection& sel_;
  WalkChunk& out_;
  std::uint64_t lineOffset_ = 0;
  unsigned wanted_[7] = {};  // by quantity code: the reals that go to a curve (bit i: the ith)
  std::uint8_t slots_[7][3] = {};  // by quantity code: the slot of each real, 0 for none
  bool badAtEnd_ = false;          // the first bad number of the summary line ends the text
};

}  // namespace

void walkChunk(const std::uint8_t* begin, const std::uint8_t* end, bool final, bool afterCr,
               const WalkState& from, const CurveSelection& selection, WalkChunk& out) {
  out.records.clear();
  out.lastDescent = 0;
  out.tailRanges.reset();
  out.tailFrom = 0;
  out.lines.clear();
  out.offsets.clear();
  if (out.role() != dos::ChunkWalk::Role::Guess) {
    const std::size_t expected = expectedRecords(static_cast<std::size_t>(end - begin));
    out.records.reserve(expected);
    out.lines.reserve(expected);
    out.offsets.reserve(expected);
  }
  out.head = {};
  out.headMask = 0;
  out.finished = false;
  out.failure = WalkFailure::None;
  out.failureInRecord = false;
  dos::TextScanner in(begin, end, final, afterCr);
  Walk(in, selection, out).run(from);
}
