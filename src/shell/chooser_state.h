// The file chooser's members of the program state, kept from one visit to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct ChooserState {
  std::int16_t chooserRow = 1;
  std::int16_t chooserColumn = 1;
  std::int16_t chooserEntryCount = 1;
  std::int16_t chooserTopRow = 0;
  std::array<std::string, 10> subdirNames{};
  std::int16_t subdirDepth = 0;
  std::string subdirPath;
};
