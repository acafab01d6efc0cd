// The solver's result file: its seven-line header with the header screen, and the line
// framing of its body that the graph and field drivers share.
#pragma once

#include <cstdint>
#include <string>

namespace dos {
class Console;
class TextFile;
}  // namespace dos
struct Kestrel;

struct ResultHeader {
  std::string title;  // first 20 characters of line 1
  std::int16_t titleNumber = 0;
  std::int16_t NN = 0, MM = 0;
  double GRT = 0, GRC = 0, PR = 0, PL = 0;
  double extra1 = 0, extra2 = 0, extra3 = 0;
  double DTAUL = 0, DTAUG = 0, TAUF = 0;
  double ANGLE0 = 0, OMEGA = 0;
  double Tup = 0, Cup = 0, Tdn = 0, Cdn = 0, Tlf = 0, Clf = 0, Tri = 0, Cri = 0;
  bool hasBoundaryValues = false;
};

enum class BodyLineKind { RecordStart, Summary, FieldBlock, Other };

// Kind of a body line by its first two characters.
BodyLineKind classifyBodyLine(std::uint8_t c1, std::uint8_t c2);

// Opens the file read-only (the very entry the file chooser took, while path is the current
// file it set); on failure writes the open failure report, waits one pause line
// and returns false.
bool openResultFile(Kestrel& k, dos::TextFile& file, const std::string& path);

// Clears the screen, reads lines 1 to 6 (and 7 when readBoundary) and writes the header
// screen as it reads. False when the header cannot be read (a number that does not parse, the
// file ending inside it): the message of reportReadFailure has then been shown.
bool readAndShowResultHeader(Kestrel& k, dos::TextFile& file, const std::string& path,
                             bool readBoundary, ResultHeader& header);

// " <PrtSc> - печать данных, <Enter> - продолжить работу", then keys until Enter.
void waitForHeaderConfirmation(Kestrel& k);

// A result file that cannot be read on: a clear message on the text screen naming the file,
// the line and what was wrong, then one pause line. The caller returns to the menu.
void reportReadFailure(Kestrel& k, const std::string& path, std::uint64_t line,
                       const std::string& what);

// The header screen's lines from NN and MM to ANGLE0 and OMEGA, each with its line end.
void writeHeaderParameters(dos::Console& console, const ResultHeader& header);
// " Tup Cup Tdn Cdn Tlf Clf Tri Cri" and the eight values in exponent form, two lines.
void writeBoundaryLines(dos::Console& console, const ResultHeader& header);

// The three values of a summary line that the programs use.
struct SummaryLine {
  double maxValue = 0, minValue = 0, thirdValue = 0;
};

enum class SummaryReadResult { Ok, EndOfFile, BadNumber };

// The seven tokens after a summary line's 20-character label (the label already read):
// maximum, two skipped integers, minimum, two skipped integers, third value. Stops at the
// first token that is missing (the file ends) or is not a number.
SummaryReadResult readSummaryValues(dos::TextFile& file, SummaryLine& line);
