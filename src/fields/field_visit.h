// The working data of one visit of the field driver: the open result file, the header's
// sizes, the grid every block is read into, the record's summary values and the key that
// decides how the visit goes on.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "fields/field_grid.h"
#include "platform/keyboard.h"
#include "platform/text_file.h"

struct Kestrel;

// Summary values of the latest summary lines read in this visit (zeros before any).
struct FieldSummary {
  double PSImax = 0, PSImin = 0, OMmax = 0, OMmin = 0, Tcp = 0, Ccp = 0;
};

namespace field_keys {
using dos::keys::kEnter, dos::keys::kEsc, dos::keys::kSpace;
constexpr std::uint8_t kPseudo = '0';  // the pseudo-fields' key
}  // namespace field_keys

struct FieldVisit {
  FieldVisit(Kestrel& kestrel, std::string filePath) : k(kestrel), path(std::move(filePath)) {}

  Kestrel& k;
  std::string path;
  dos::TextFile file;
  int NN = 0, MM = 0;
  double extra1 = 0;
  FieldGrid readGrid{};
  FieldSummary summary{};
  double time = 0;                // of the latest record start
  std::uint8_t quantityCode = 0;  // of the block on screen
  std::uint8_t pendingKey = field_keys::kEnter;
  // The file ends in a number cut off (still being written): the scan ends as at its end.
  bool cutOff = false;
};
