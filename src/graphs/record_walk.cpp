#include "graphs/record_walk.h"

#include <algorithm>

#include "platform/text_scanner.h"

namespace {

using Step = WalkState::Step;

constexpr std::uint64_t kMeetWithin = 8 * 1024;

// The first of the three columns that a quantity code feeds (its "+" column), 0 for none.
int firstColumnOf(std::uint8_t code) {
  switch (code) {
    case '1':
    case '7':
      return 1;
    case '3':
      return 4;
    case '4':
      return 7;
    case '2':
    case '5':
      return 10;
    case '6':
      return 13;
    default:
      return 0;
  }
}

class Walk {
 public:
  Walk(dos::TextScanner& in, const CurveSelection& sel, std::uint64_t firstLine, WalkChunk& out,
       const WalkChunk* main)
      : in_(in), sel_(sel), firstLine_(firstLine), out_(out), main_(main) {
    // The values a summary line's reals go to: columns nobody owns are only checked.
    for (std::uint8_t code = '1'; code <= '7'; ++code) {
      const int c = firstColumnOf(code);
      for (int i = 0; i < 3; ++i)
        if (sel_.columnCurve[c + i] != 0) wanted_[code - '1'] |= 1u << i;
    }
  }

  void run(WalkState s) {
    for (;;) {
      if (in_.atChunkEnd()) return suspend(s);
      switch (s.step) {
        case Step::LineStart:
          if (in_.eof()) return finish();
          lineOffset_ = in_.offset();
          // A walk from another state that has not met the main one by now may never (it
          // can pass over every record start in step with it): the chunk is walked again
          // from its true state if it is needed.
          if (main_) {
            if (lineOffset_ > kMeetWithin) {
              out_.gaveUp = true;
              return;
            }
            if (meetsMain()) return;
          } else if (lineOffset_ <= kMeetWithin) {
            out_.lineStarts.push_back(lineOffset_);
          }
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
          if (in_.eof()) return fail(WalkFailure::EndsInStartLine, s.line, true);
          const double time = in_.readReal();
          if (in_.takeError()) return fail(WalkFailure::BadNumber, line(), in_.eof());
          // Copied from a blank record: cheaper than clearing a new one in place.
          static constexpr TableRecord kBlank{};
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
            double values[3];
            if (ch < '1' || ch > '7' || !in_.quickSummaryLine(values, 7, wanted_[ch - '1'])) break;
            store(ch, values);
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
            inRecord_ = true;
            if (in_.eof()) return fail(WalkFailure::EndsInSummary, s.line, true);
            if (s.token % 3 == 0) {
              s.values[s.token / 3] = in_.readReal();
            } else {
              in_.readInteger();
            }
            if (in_.takeError()) {
              s.badNumber = true;
              badAtEnd_ = in_.eof();
            }
            ++s.token;
          }
          if (s.token < 7) break;
          if (s.badNumber) return fail(WalkFailure::BadNumber, line(), badAtEnd_ && in_.eof());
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
  std::uint64_t line() const { return firstLine_ + in_.lineEnds(); }

  // Slot 0 (the columns nobody owns) is left at 0.
  void store(std::uint8_t code, const double (&values)[3]) {
    const int c = firstColumnOf(code);
    if (!out_.records.empty()) {
      CurveValues& v = out_.records.back().values;
      for (int i = 0; i < 3; ++i) {
        const int slot = sel_.columnCurve[c + i];
        *(slot ? &v[slot] : &unowned_) = values[i];
      }
      return;
    }
    for (int i = 0; i < 3; ++i) {
      const int slot = sel_.columnCurve[c + i];
      if (slot == 0) continue;
      out_.head[slot] = values[i];
      out_.headMask = static_cast<std::uint16_t>(out_.headMask | (1u << slot));
    }
  }

  // At a line start where the main walk stood at a line start too: from here on the two
  // are the same, and the rest is the main walk's from its first record here on.
  bool meetsMain() {
    const auto& starts = main_->lineStarts;
    if (!std::binary_search(starts.begin(), starts.end(), lineOffset_)) return false;
    const auto& r = main_->offsets;
    out_.joined = true;
    out_.joinedAt =
        static_cast<std::size_t>(std::lower_bound(r.begin(), r.end(), lineOffset_) - r.begin());
    return true;
  }

  void suspend(const WalkState& s) {
    out_.end = s;
    counts();
  }
  void finish() {
    out_.finished = true;
    counts();
  }
  void fail(WalkFailure f, std::uint64_t line, bool atEnd) {
    out_.failure = f;
    out_.failureLine = line;
    out_.failureAtEnd = atEnd;
    out_.failureInRecord = inRecord_;
    finish();
  }
  void counts() {
    out_.lineEnds = in_.lineEnds();
    out_.endsWithCr = in_.afterCr();
  }

  dos::TextScanner& in_;
  const CurveSelection& sel_;
  std::uint64_t firstLine_;
  WalkChunk& out_;
  const WalkChunk* main_;
  std::uint64_t lineOffset_ = 0;
  double unowned_ = 0;       // where the values of columns nobody owns go
  unsigned wanted_[7] = {};  // by quantity code: the reals that go to a curve (bit i: the ith)
  bool badAtEnd_ = false;
  bool inRecord_ = false;  // the failure comes from a summary line
};

}  // namespace

void walkChunk(const std::uint8_t* begin, const std::uint8_t* end, bool final, bool afterCr,
               const WalkState& from, std::uint64_t firstLine, const CurveSelection& selection,
               WalkChunk& out, const WalkChunk* main) {
  out.firstLine = firstLine;
  out.records.clear();
  out.lines.clear();
  out.offsets.clear();
  if (!main) {
    // About one record in 650 bytes, as the solver writes them.
    const std::size_t expected = static_cast<std::size_t>(end - begin) / 600 + 16;
    out.records.reserve(expected);
    out.lines.reserve(expected);
    out.offsets.reserve(expected);
  }
  out.head = {};
  out.headMask = 0;
  out.finished = false;
  out.failure = WalkFailure::None;
  out.failureInRecord = false;
  out.joined = false;
  out.gaveUp = false;
  out.lineStarts.clear();
  dos::TextScanner in(begin, end, final, afterCr);
  Walk(in, selection, firstLine, out, main).run(from);
}
