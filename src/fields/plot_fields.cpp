#include "fields/plot_fields.h"

#include "fields/field_block.h"
#include "fields/field_panels.h"
#include "fields/field_scan.h"
#include "fields/field_selection.h"
#include "fields/field_visit.h"
#include "fields/pseudo_fields.h"
#include "graphs/result_file.h"
#include "platform/code_page_866.h"
#include "platform/pascal_format.h"
#include "shell/kestrel.h"

using namespace field_keys;

namespace {

// The rest of a summary line's label: 20 characters with the two already read.
void skipLabel(dos::TextFile& file) {
  for (int i = 0; i < 18; ++i) file.readChar();
}

// Reads a summary line's tokens into the summary. A bad number is reported.
bool readSummaryLine(FieldVisit& v, std::uint8_t code) {
  dos::TextFile& f = v.file;
  FieldSummary& s = v.summary;
  skipLabel(f);
  // Each number checked as it is read: a failure names the line of the one that is bad.
  const auto real = [&](double& x) {
    x = f.readReal();
    return fieldReadOk(v);
  };
  const auto twoIntegers = [&] {
    f.readInteger();
    if (!fieldReadOk(v)) return false;
    f.readInteger();
    return fieldReadOk(v);
  };
  double maxValue = 0, minValue = 0, thirdValue = 0;
  if (!real(maxValue) || !twoIntegers() || !real(minValue)) return false;
  if ((code == '3' || code == '4') && (!twoIntegers() || !real(thirdValue))) return false;
  switch (code) {
    case '1':
      s.PSImax = maxValue, s.PSImin = minValue;
      break;
    case '2':
      s.OMmax = maxValue, s.OMmin = minValue;
      break;
    case '3':
    case '4':
      (code == '3' ? s.Tcp : s.Ccp) = thirdValue;
      break;
    default:
      break;  // read and not used
  }
  return true;
}

// A field block line's second character read: the block, its screen and its offer.
bool offerBlock(FieldVisit& v, std::uint8_t code) {
  v.quantityCode = code;
  v.file.skipLine();
  if (!readFieldBlock(v)) return false;
  showBlockScreen(v);
  offerField(v);
  return true;
}

bool readRecordStart(FieldVisit& v) {
  v.time = v.file.readReal();
  if (!fieldReadOk(v)) return false;
  v.file.skipLine();
  v.k.state.fields.timeText = dos::formatFixed(v.time, 6, 4);
  v.file.skipLine();
  return true;
}

// One line of the body by the reads one by one; false when the file could not be read on
// (reported already, or cut off in its last number).
bool scanLine(FieldVisit& v) {
  dos::TextFile& f = v.file;
  const std::uint8_t c1 = f.readChar(), c2 = f.readChar();
  switch (classifyBodyLine(c1, c2)) {
    case BodyLineKind::RecordStart:
      if (!readRecordStart(v)) return false;
      break;
    case BodyLineKind::Summary:
      if (!readSummaryLine(v, c1)) return false;
      break;
    case BodyLineKind::FieldBlock:
      if (!offerBlock(v, c2)) return false;
      break;
    case BodyLineKind::Other:
      break;
  }
  if (!f.eof()) f.skipLine();
  return true;
}

// Walks the body block by block while pendingKey stays Enter: fast from block to block, line
// by line where the file cannot be had in memory. False when the file could not be read on
// (reported already); a file cut off in its last number ends the walk as its end does.
bool scanBody(FieldVisit& v) {
  dos::TextFile& f = v.file;
  bool mapped = true;
  while (!f.eof() && v.pendingKey == kEnter) {
    if (!mapped) {
      if (!scanLine(v)) return v.cutOff;
      continue;
    }
    std::uint8_t code = 0;
    switch (scanToNextBlock(v, code)) {
      case FieldScanEnd::Block:
        if (!offerBlock(v, code)) return v.cutOff;
        if (!f.eof()) f.skipLine();
        break;
      case FieldScanEnd::TextEnd:
        return true;
      case FieldScanEnd::Failed:
        return false;
      case FieldScanEnd::NotMapped:
        if (f.ioResult() != 0) {
          // Cut shorter than what was read of it.
          reportReadFailure(v.k, v.path, f.lineNumber(), std::string("файл не читается"_dos));
          return false;
        }
        mapped = false;
        break;
    }
  }
  return true;
}

// The grids hold 31 x 31 values; a larger header is refused before anything is read.
bool sizesFit(FieldVisit& v) {
  if (v.NN <= FieldGrid::kSize && v.MM <= FieldGrid::kSize) return true;
  std::string what = "NN=";
  what += dos::formatInteger(v.NN);
  what += " MM=";
  what += dos::formatInteger(v.MM);
  what += ": сетка больше 31 x 31"_dos;
  reportReadFailure(v.k, v.path, 2, what);
  return false;
}

}  // namespace

void plotFields(Kestrel& k, const std::string& path) {
  FieldVisit v(k, path);
  if (!openResultFile(k, v.file, path)) return;
  ResultHeader header;
  if (!readAndShowResultHeader(k, v.file, path, false, header)) return;
  v.NN = header.NN;
  v.MM = header.MM;
  v.extra1 = header.extra1;
  if (!sizesFit(v)) return;
  waitForHeaderConfirmation(k);

  k.console().write(" Поиск данных в файле"_dos);
  k.console().endLine();
  v.pendingKey = kEnter;
  const bool read = scanBody(v);
  v.file.close();
  if (!read) return;

  if (v.pendingKey == kSpace || v.pendingKey == kEnter) drawFieldPanels(v);
  if (v.pendingKey == kPseudo) showPseudoFields(v);
}
