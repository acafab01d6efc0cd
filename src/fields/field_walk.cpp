#include "fields/field_walk.h"

#include "graphs/result_file.h"
#include "platform/text_scanner.h"

namespace {

using Step = FieldWalkState::Step;

enum Value { kTime, kPSImax, kPSImin, kOMmax, kOMmin, kTcp, kCcp };

// Maximum, two integers, minimum; codes 3 and 4 also two integers and a third value.
int tokensOf(std::uint8_t code) {
  return code == '3' || code == '4' ? 7 : 4;
}

class FieldWalk {
 public:
  FieldWalk(dos::TextScanner& in, FieldWalkChunk& out) : in_(in), out_(out) {}

  void run(FieldWalkState s) {
    for (;;) {
      if (in_.atChunkEnd()) return stop(FieldWalkChunk::End::ChunkEnd, s);
      switch (s.step) {
        case Step::LineStart:
          if (in_.eof()) return stop(FieldWalkChunk::End::TextEnd, s);
          lineOffset_ = in_.offset();
          if (out_.atLineStart(lineOffset_)) return;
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
          // A number cut off at the very end: the file is still being written.
          if (in_.takeError()) return in_.eof() ? textEnd(s) : fail(s, line());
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
            // The first number that does not parse is the one the failure names.
            if (in_.takeError() && !s.badNumber) {
              s.badNumber = true;
              s.badLine = line();
              badAtEnd_ = in_.eof();
            }
            ++s.count;
          }
          if (s.count < tokens) break;
          if (s.badNumber) return badAtEnd_ && in_.eof() ? textEnd(s) : fail(s, s.badLine);
          storeSummary(s);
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

  std::uint64_t line() const { return out_.firstLine + in_.lineEnds(); }

  void fail(const FieldWalkState& s, std::uint64_t line) {
    out_.failureLine = line;
    stop(FieldWalkChunk::End::BadNumber, s);
  }
  // Cut off in a number at the very end of the text: the scan ends as at the end.
  void textEnd(const FieldWalkState& s) { stop(FieldWalkChunk::End::TextEnd, s); }

  void stop(FieldWalkChunk::End end, const FieldWalkState& s) {
    out_.end = end;
    out_.state = s;
    out_.lineEnds = in_.lineEnds();
    out_.endsWithCr = in_.afterCr();
  }

  dos::TextScanner& in_;
  FieldWalkChunk& out_;
  std::uint64_t lineOffset_ = 0;
  bool badAtEnd_ = false;  // the first bad number of the summary line ends the text
};

}  // namespace

void walkFieldChunk(const std::uint8_t* begin, const std::uint8_t* end, bool final, bool afterCr,
                    const FieldWalkState& from, FieldWalkChunk& out) {
  out.setAt.fill(FieldWalkChunk::kUnset);
  dos::TextScanner in(begin, end, final, afterCr);
  FieldWalk(in, out).run(from);
}
