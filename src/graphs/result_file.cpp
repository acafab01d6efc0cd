/*
 * Reads a result file's header line by line and echoes each line to the console once its numbers
 * have parsed, so a failure leaves the good lines visible above the message. HeaderReader carries
 * the error state: after a fault its reads do nothing, and readAndShowResultHeader tests ok()
 * before skipping to the next line. The order of reads is the file format, so it must not change.
 * Body lines go through classifyBodyLine and readSummaryValues, which answer by return value and
 * write nothing to the screen.
 */
#include "graphs/result_file.h"

#include "platform/code_page_866.h"
#include "platform/dos_path.h"
#include "platform/keyboard.h"
#include "platform/printable_name.h"
#include "platform/text_file.h"
#include "shell/kestrel.h"
#include "shell/open_failure.h"

namespace {

using dos::keys::kEnter;

// Token reads of the header that stop at the first fault: the file ending before the token,
// or a token that is not a number. The fault is reported once; later reads do nothing.
class HeaderReader {
 public:
  HeaderReader(Kestrel& k, dos::TextFile& file, const std::string& path)
      : k_(k), file_(file), path_(path) {}

  bool ok() const { return ok_; }

  // Gives 0 once a fault has occurred, so a caller can read all fields of a line and test ok()
  // once. A value of 70000 would be kept as 4464.
  std::int16_t integer() {
    if (!ready()) return 0;
    const std::int32_t v = file_.readInteger();
    check();
    return static_cast<std::int16_t>(v);  // a 16-bit field keeps the low 16 bits
  }

  double real() {
    if (!ready()) return 0;
    const double v = file_.readReal();
    check();
    return v;
  }

 private:
  bool ready() {
    if (!ok_) return false;
    // Taken before the search for a token, so that the report names the line where reading stood
    // even if the search passes line ends.
    const std::uint64_t line = file_.lineNumber();
    if (file_.atEndOfTokens()) {
      fail(line, "файл кончается внутри заголовка"_dos);
      return false;
    }
    return true;
  }

  void check() {
    if (file_.ioResult() != 0) fail(file_.lineNumber(), "число не читается"_dos);
  }

  // Clearing ok_ makes ready() refuse every later read, which is what keeps the report to a single
  // one.
  void fail(std::uint64_t line, std::string_view what) {
    ok_ = false;
    reportReadFailure(k_, path_, line, std::string(what));
  }

  Kestrel& k_;
  dos::TextFile& file_;
  const std::string& path_;
  bool ok_ = true;
};

}  // namespace

// The second character matters only after T and M: "M5" is a FieldBlock but "MM" is Other, while a
// leading 1 to 7 is a Summary whatever follows.
BodyLineKind classifyBodyLine(std::uint8_t c1, std::uint8_t c2) {
  if (c1 == 'T' && c2 == '=') return BodyLineKind::RecordStart;
  if (c1 >= '1' && c1 <= '7') return BodyLineKind::Summary;
  if (c1 == 'M' && c2 >= '0' && c2 <= '9') return BodyLineKind::FieldBlock;
  return BodyLineKind::Other;
}

bool openResultFile(Kestrel& k, dos::TextFile& file, const std::string& path) {
  const int result = file.openHost(hostPathOfFile(k.state, k.machine.files, path));
  if (result == 0) return true;
  reportOpenFailure(k, result);
  return false;
}

namespace {

void writeGridLine(dos::Console& c, const ResultHeader& h) {
  c.write(" NN="_dos);
  c.writeInteger(h.NN, 4);
  c.write(" MM="_dos);
  c.writeInteger(h.MM, 4);
  c.endLine();
}

void writeSimilarityLine(dos::Console& c, const ResultHeader& h) {
  c.write(" GRT="_dos);
  c.writeReal(h.GRT, 10, 4);
  c.write(" GRC="_dos);
  c.writeReal(h.GRC, 10, 4);
  c.write(" PR="_dos);
  c.writeReal(h.PR, 10, 4);
  c.write(" PL="_dos);
  c.writeReal(h.PL, 10, 4);
  c.endLine();
}

void writeExtraLine(dos::Console& c, const ResultHeader& h) {
  c.writeReal(h.extra1, 7, 3);
  c.writeReal(h.extra2, 7, 3);
  c.writeReal(h.extra3, 7, 5);
  c.endLine();
}

void writeTimeStepLine(dos::Console& c, const ResultHeader& h) {
  c.write(" DTAUL="_dos);
  c.writeReal(h.DTAUL, 10, 8);
  c.write(" DTAUG="_dos);
  c.writeReal(h.DTAUG, 10, 8);
  c.write(" TAUF="_dos);
  c.writeReal(h.TAUF, 10, 8);
  c.endLine();
}

void writeAngleLine(dos::Console& c, const ResultHeader& h) {
  c.write(" ANGLE0="_dos);
  c.writeReal(h.ANGLE0, 8, 3);
  c.write(" OMEGA="_dos);
  c.writeReal(h.OMEGA, 8, 3);
  c.endLine();
}

}  // namespace

void writeHeaderParameters(dos::Console& c, const ResultHeader& h) {
  writeGridLine(c, h);
  writeSimilarityLine(c, h);
  writeExtraLine(c, h);
  writeTimeStepLine(c, h);
  writeAngleLine(c, h);
}

void writeBoundaryLines(dos::Console& c, const ResultHeader& h) {
  c.write(" Tup Cup Tdn Cdn Tlf Clf Tri Cri"_dos);
  c.endLine();
  for (double v : {h.Tup, h.Cup, h.Tdn, h.Cdn, h.Tlf, h.Clf, h.Tri, h.Cri}) c.writeExponent(v, 10);
  c.endLine();
}

bool readAndShowResultHeader(Kestrel& k, dos::TextFile& file, const std::string& path,
                             bool readBoundary, ResultHeader& h) {
  dos::Console& c = k.console();
  HeaderReader in(k, file, path);
  c.clearWindow();
  c.write("Имя файла "_dos);
  c.write(screenName(path));
  c.endLine();

  // Line 1: the title is its first 20 characters; a shorter line is taken whole and the
  // number after it then comes from line 2.
  h.title = file.readString(20);
  h.titleNumber = in.integer();
  // Tested before the echo, so a zero standing in for an unread number is not shown as data.
  if (!in.ok()) return false;
  file.skipLine();
  c.write(h.title);
  c.write(" ");
  c.writeInteger(h.titleNumber);
  c.endLine();

  h.NN = in.integer();
  h.MM = in.integer();
  if (!in.ok()) return false;
  file.skipLine();
  writeGridLine(c, h);

  h.GRT = in.real();
  h.GRC = in.real();
  h.PR = in.real();
  h.PL = in.real();
  if (!in.ok()) return false;
  file.skipLine();
  writeSimilarityLine(c, h);

  h.extra1 = in.real();
  h.extra2 = in.real();
  h.extra3 = in.real();
  if (!in.ok()) return false;
  file.skipLine();
  writeExtraLine(c, h);

  h.DTAUL = in.real();
  h.DTAUG = in.real();
  h.TAUF = in.real();
  if (!in.ok()) return false;
  file.skipLine();
  writeTimeStepLine(c, h);

  h.ANGLE0 = in.real();
  h.OMEGA = in.real();
  if (!in.ok()) return false;
  file.skipLine();
  writeAngleLine(c, h);

  // Cleared first because h may hold an earlier header; both early successful returns below rely
  // on it.
  h.hasBoundaryValues = false;
  if (!readBoundary) return true;
  // Line 7: its first character is taken unseen (normally the blank before the first value);
  // a minus sign there means the line holds no boundary values.
  if (file.eof()) {
    reportReadFailure(k, path, file.lineNumber(),
                      std::string("файл кончается внутри заголовка"_dos));
    return false;
  }
  // A value must not start in the first column: "12.5" there would be read as 2.5. After a minus
  // sign the rest of the line is left unread for the caller.
  if (file.readChar() == '-') return true;
  h.Tup = in.real();
  h.Cup = in.real();
  h.Tdn = in.real();
  h.Cdn = in.real();
  h.Tlf = in.real();
  h.Clf = in.real();
  h.Tri = in.real();
  h.Cri = in.real();
  if (!in.ok()) return false;
  file.skipLine();
  // Set only after all eight values have parsed; on a failure some of them may already be
  // overwritten.
  h.hasBoundaryValues = true;
  writeBoundaryLines(c, h);
  return true;
}

void waitForHeaderConfirmation(Kestrel& k) {
  k.console().write(" <PrtSc> - печать данных, <Enter> - продолжить работу"_dos);
  k.console().endLine();
  // Keys other than Enter are read and dropped here.
  while (k.script.readScriptKey() != kEnter) {
  }
}

SummaryReadResult readSummaryValues(dos::TextFile& file, SummaryLine& line) {
  double* reals[] = {&line.maxValue, &line.minValue, &line.thirdValue};
  for (int t = 0; t < 7; ++t) {
    if (file.atEndOfTokens()) return SummaryReadResult::EndOfFile;
    // Positions 0, 3 and 6 hold the reals and go to reals[0], reals[1] and reals[2]. Values stored
    // before a fault stay in line.
    if (t % 3 == 0) {
      *reals[t / 3] = file.readReal();
    } else {
      // The integer is unused but still has to parse, or the line counts as BadNumber.
      file.readInteger();
    }
    if (file.ioResult() != 0) return SummaryReadResult::BadNumber;
  }
  return SummaryReadResult::Ok;
}

void reportReadFailure(Kestrel& k, const std::string& path, std::uint64_t line,
                       const std::string& what) {
  dos::Console& c = k.console();
  c.write("Ошибка чтения файла "_dos);
  c.write(screenName(path));
  c.endLine();
  c.write("строка "_dos);
  c.writeInteger(static_cast<long long>(line));
  c.write(": "_dos);
  c.write(what);
  c.write(". Нажмите любую клавишу"_dos);
  c.endLine();
  // Comes last so that the message is already written when the pause begins; the result is not
  // needed.
  k.script.scriptKeyPressed();
}
