// Directory search with DOS wildcards and the attribute mask (find first / find next).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"

namespace dos {

// DOS file attributes.
enum Attribute : std::uint8_t {
  ReadOnly = 1,
  Hidden = 2,
  SysFile = 4,
  VolumeId = 8,
  Directory = 16,
  Archive = 32,
  AnyFile = 63
};

// DOS wildcard match of a name against a pattern: "*" and "?" within the name and the
// extension separately; "*.*" matches every name, "*.dat" only that extension. Without
// regard to case.
bool matchesWildcard(std::string_view pattern, std::string_view name);

struct DirectoryEntry {
  std::string name;      // code page 866, whole
  std::string hostName;  // the name as the host has it
  std::uint8_t attributes = 0;
};

// Find first / find next over one folder: the pattern's last part is matched against the
// names of its folder; "." and ".." come first when they match, then the names in order.
// The pattern is cut to 79 characters.
class DirectorySearch {
 public:
  // 0 and the first entry, or 18 (no more files) / 3 (path not found).
  int findFirst(const FileSystem& fs, std::string_view pattern, std::uint8_t attributeMask);
  // 0 and the next entry, or 18 when there are no more.
  int findNext();
  const DirectoryEntry& entry() const { return entries_[next_ - 1]; }

 private:
  std::vector<DirectoryEntry> entries_;
  std::size_t next_ = 0;
};

}  // namespace dos
