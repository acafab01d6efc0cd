// The field driver's members of the program state: the four field slots with their captions,
// kept from one visit to the next (and across files).
#pragma once

#include <array>
#include <string>

#include "fields/field_grid.h"

struct FieldState {
  // Slot k (1..4) is element k - 1.
  std::array<FieldGrid, 4> fieldSlots{};
  std::array<std::string, 4> fieldCaptions;
  // Slot k has been assigned at least once; only such slots are drawn.
  std::array<bool, 4> fieldSlotUsed{};
  // The time of the latest record start read, "x:6:4".
  std::string timeText;
};
