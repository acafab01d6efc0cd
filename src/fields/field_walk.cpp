#include "fields/field_walk.h"

#include <algorithm>
#include <new>

#include "graphs/result_file.h"
#include "platform/text_scanner.h"

namespace {

using Step = FieldWalkState::Step;

constexpr std::uint64_t kMeetWithin = 8 * 1024;

enum Value { kTime, kPSImax, kPSImin, kOMmax, kOMmin, kTcp, kCcp };

// Maximum, two integers, minimum; codes 3 and 4 also two integers and a third value.
int tokensOf(std::uint8_t code) {
  return code == '3' || code == '4' ? 7 : 4;
}

class FieldWalk {
 public:
  FieldWalk(dos::TextScanner& in, std::uint64_t firstLine, FieldWalkChunk& out,
            const FieldWalkChunk* main)
      : in_(in), firstLine_(firstLine), out_(out), main_(main) {}

  void run(FieldWalkState s) {
    for (;;) {
      if (in_.atChunkEnd()) return stop(FieldWalkChunk::End::ChunkEnd, s);
      switch (s.step) {
        case Step::LineStart:
          if (in_.eof()) return stop(FieldWalkChunk::End::TextEnd, s);
          lineOffset_ = in_.offset();
          // A walk from another state that has not met the main one by now may never: the
          // chunk is walked again from its true state if it is needed.
          if (main_) {
            if (lineOffset_ > kMeetWithin) {
              out_.gaveUp = true;
              return;
            }
            if (meetsMain()) return;
          } else if (lineOffset_ <= kMeetWithin) {
            keepLineStart();
          }
          s.c1 = in_.readChar();
          if (s.c1 >= '1' && s.c1 <= '7') {
            // A summary line read at once where it is well formed: its tokens, the rest of
            // the line and the line skip after it.
            s.code = s.c1;
            if (in_.quickSummaryLine(s.values, tokensOf(s.code))) {
              storeSummary(s);
              break;
            }
          }
          s.step = Step::SecondChar;
          break;
        case Step::SecondChar: {
          const std::uint8_t c2 = in_.readChar();
          switch (classifyBodyLine(s.c1, c2)) {
            case BodyLineKind::RecordStart:
              s.step = Step::TimeToken;
              break;
            case BodyLineKind::Summary:
              s.code = s.c1;
              s.count = 18;
              s.step = Step::Label;
              break;
            case BodyLineKind::FieldBlock:
              out_.stopOffset = in_.offset();
              out_.blockCode = c2;
              return stop(FieldWalkChunk::End::Block, s);
            case BodyLineKind::Other:
              s.count = 1;
              s.step = Step::SkipLines;
              break;
          }
          break;
        }
        case Step::TimeToken: {
          in_.skipBlanks();
          if (in_.atChunkEnd()) break;
          const double time = in_.readReal();
          if (in_.takeError()) return fail(s);
          set(kTime, time);
          s.count = 3;  // the rest of the line, the line after it and one more
          s.step = Step::SkipLines;
          break;
        }
        case Step::SkipLines:
          if (in_.skipLine() && --s.count == 0) s.step = Step::LineStart;
          break;
        case Step::Label:
          while (s.count > 0 && !in_.atChunkEnd()) {
            in_.readChar();
            --s.count;
          }
          if (s.count > 0) break;
          s.badNumber = false;
          s.step = Step::Tokens;
          break;
        case Step::Tokens: {
          // At the end of the text a missing token reads as 0.
          const int tokens = tokensOf(s.code);
          while (s.count < tokens) {
            in_.skipBlanks();
            if (in_.atChunkEnd()) break;
            if (s.count % 3 == 0) {
              s.values[s.count / 3] = in_.readReal();
            } else {
              in_.readInteger();
            }
            if (in_.takeError()) s.badNumber = true;
            ++s.count;
          }
          if (s.count < tokens) break;
          storeSummary(s);
          if (s.badNumber) return fail(s);
          s.count = 1;
          s.step = Step::SkipLines;
          break;
        }
      }
    }
  }

 private:
  void set(int value, double v) {
    out_.values[value] = v;
    out_.setAt[value] = lineOffset_;
  }

  void storeSummary(const FieldWalkState& s) {
    switch (s.code) {
      case '1':
        set(kPSImax, s.values[0]), set(kPSImin, s.values[1]);
        break;
      case '2':
        set(kOMmax, s.values[0]), set(kOMmin, s.values[1]);
        break;
      case '3':
        set(kTcp, s.values[2]);
        break;
      case '4':
        set(kCcp, s.values[2]);
        break;
      default:
        break;
    }
  }

  // Where the walks from other states may meet this one; without memory for it they do not
  // meet it, and the chunk is walked again from its true state.
  void keepLineStart() {
    if (out_.lineStartsLost) return;
    try {
      out_.lineStarts.push_back(lineOffset_);
    } catch (const std::bad_alloc&) {
      out_.lineStarts.clear();
      out_.lineStartsLost = true;
    }
  }

  bool meetsMain() {
    const auto& r = main_->lineStarts;
    const auto it = std::lower_bound(r.begin(), r.end(), lineOffset_);
    if (it == r.end() || *it != lineOffset_) return false;
    out_.joined = true;
    out_.joinedAt = lineOffset_;
    return true;
  }

  void fail(const FieldWalkState& s) {
    out_.failureLine = firstLine_ + in_.lineEnds();
    stop(FieldWalkChunk::End::BadNumber, s);
  }

  void stop(FieldWalkChunk::End end, const FieldWalkState& s) {
    out_.end = end;
    out_.state = s;
    out_.lineEnds = in_.lineEnds();
    out_.endsWithCr = in_.afterCr();
  }

  dos::TextScanner& in_;
  std::uint64_t firstLine_;
  FieldWalkChunk& out_;
  const FieldWalkChunk* main_;
  std::uint64_t lineOffset_ = 0;
};

}  // namespace

void walkFieldChunk(const std::uint8_t* begin, const std::uint8_t* end, bool final, bool afterCr,
                    const FieldWalkState& from, std::uint64_t firstLine, FieldWalkChunk& out,
                    const FieldWalkChunk* main) {
  out.setAt.fill(FieldWalkChunk::kUnset);
  out.lineStarts.clear();
  out.lineStartsLost = false;
  out.firstLine = firstLine;
  out.joined = false;
  out.gaveUp = false;
  dos::TextScanner in(begin, end, final, afterCr);
  FieldWalk(in, firstLine, out, main).run(from);
}
