/*
 * Reads one field block and shows it: each integer is taken from the visit's file, checked, scaled
 * into readGrid and echoed, and the block screen then adds the time, the summary values and the
 * quantity's name. The quantity code is a digit character, not a number, and selects name, letter
 * and scaling. A failed read ends the block at once, so readGrid then holds new values before that
 * point and older ones after it.
 */
#include "fields/field_block.h"

#include <string>

#include "fields/field_visit.h"
#include "graphs/result_file.h"
#include "platform/code_page_866.h"
#include "shell/kestrel.h"

std::string_view quantityName(std::uint8_t code) {
  switch (code) {
    case '1':
      return "Функция тока"_dos;
    case '2':
      return "Функция интенсивности вихря"_dos;
    case '3':
      return "Температура"_dos;
    case '4':
      return "Концентрация"_dos;
    case '5':
      return "Гориз. скор."_dos;
    case '6':
      return "Вертик. скор."_dos;
    case '7':
      return "Давление  "_dos;
    default:
      return {};
  }
}

std::uint8_t quantityLetter(std::uint8_t code) {
  switch (code) {
    case '1':
      return static_cast<std::uint8_t>("Ф"_dos[0]);
    case '2':
      return 'W';
    case '3':
      return 'T';
    case '4':
      return 'C';
    case '5':
      return 'U';
    case '6':
      return 'V';
    case '7':
      return 'P';
    default:
      return code;
  }
}

// With code '3' a stored 250 gives 0.25; with code '1' it gives (0.25 + 1) * 0.5 = 0.625, and
// -1000 gives 0. Nothing is clamped here.
double scaleFieldValue(std::uint8_t code, std::int32_t n) {
  if (code == '3' || code == '4') return n / 1000.0;
  return (n / 1000.0 + 1) * 0.5;
}

bool fieldReadOk(FieldVisit& v) {
  const int error = v.file.ioResult();
  if (error == 0) return true;
  // Both conditions are needed: a bad number with more text after it is an error to report.
  if (error == dos::kInvalidNumber && v.file.eof()) {
    // A number cut off at the very end: the file is still being written.
    v.cutOff = true;
    return false;
  }
  // Inside a block the row being echoed is left for a line of its own.
  if (v.k.console().cursorColumn() != 1) v.k.console().endLine();
  reportReadFailure(v.k, v.path, v.file.lineNumber(), std::string("число не читается"_dos));
  return false;
}

bool readFieldBlock(FieldVisit& v) {
  auto& console = v.k.console();
  console.clearWindow();
  for (int r = 1; r <= v.MM; ++r) {
    for (int c = 1; c <= v.NN; ++c) {
      const std::int32_t n = v.file.readInteger();
      // Checked before the value is used, so a number that failed reaches neither readGrid nor the
      // echo.
      if (!fieldReadOk(v)) return false;
      v.readGrid(r, c) = scaleFieldValue(v.quantityCode, n);
      console.writeInteger(n, 4);
    }
    // Drops whatever follows the NNth number, so that the next row starts on its own line.
    v.file.skipLine();
    console.endLine();
  }
  return true;
}

void showBlockScreen(FieldVisit& v) {
  auto& console = v.k.console();
  console.write("TAU=");
  console.writeExponent(v.time, 23);
  console.endLine();
  console.write(" PSImax    PSImin    OMmax     OMmin     Tcp        Ccp");
  console.endLine();
  const FieldSummary& s = v.summary;
  for (double value : {s.PSImax, s.PSImin, s.OMmax, s.OMmin, s.Tcp, s.Ccp})
    console.writeReal(value, 10, 4);
  console.endLine();
  if (const std::string_view name = quantityName(v.quantityCode); !name.empty()) {
    console.write(name);
    console.endLine();
  }
}
