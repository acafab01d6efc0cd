// The file chooser's members of the program state, kept from one visit to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ChooserState {
  static constexpr int kGridRows = 15, kGridColumns = 5, kCells = kGridRows * kGridColumns;

  // The names of the current listing, whole as the host has them (code page 866): a cell
  // shows a longer name cut to its 13 columns, but the name taken is the whole one.
  std::array<std::array<std::string, kGridColumns>, kGridRows> chooserNames{};
  std::array<bool, kCells> chooserIsDirectory{};       // by entry number - 1
  std::array<std::string, kCells> chooserHostNames{};  // the names as the host has them
  std::int16_t chooserEntryCount = 1;
  std::int16_t chooserRow = 1;     // cursor cell, 1..15
  std::int16_t chooserColumn = 1;  // 1..5
  std::int16_t chooserTopRow = 0;  // screen row of grid row 1
  // The directories entered below sd, level 1 first; as deep as the host allows.
  std::vector<std::string> subdirNames;
  std::vector<std::string> subdirHostNames;  // the same levels as the host spells them
  int subdirDepth = 0;
  std::string subdirPath;  // subdirNames 1..subdirDepth, each followed by "\"
  // The file taken last: the current file's path when it was taken (sd + subdirPath + sf),
  // and the host path of exactly that entry. Two host names may read the same in code page
  // 866, and a host name may hold a "\": while the current file is still that path, it
  // opens the entry taken, not whatever the DOS name would find.
  std::string takenPath, takenHostPath;
};
