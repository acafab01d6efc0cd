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

// DOS wildcard match of a name against a pattern (both code page 866), without regard to
// case. The name and the extension (after the last dot; "." and ".." have none) are matched
// separately: "?" stands for any one character (or for none once the name's part has ended), "*"
// for the rest of the part (pattern characters after it are ignored). So "*.*" matches every name,
// "*" only names without an extension, "*.dat" only that extension.
bool matchesWildcard(std::string_view pattern, std::string_view name);

struct DirectoryEntry {
  std::string name;      // code page 866, whole ("?" for what the code page cannot show)
  std::string hostName;  // the name as the host has it: opens exactly this entry
  // Directory (16) or Archive (32); Hidden (2) added for names that begin with a dot.
  std::uint8_t attributes = 0;
};

// Find first / find next over one folder: the pattern (cut to 79 characters) is a folder,
// resolved as FileSystem::hostPath does, and a name pattern matched against its entries.
// "." and ".." come first when they match, then the other names in listing order
// (dosNameLess). Plain files always match the mask; hidden and directory entries only when
// the mask has their bit. An entry that cannot be examined (a broken link) is a plain file.
class DirectorySearch {
 public:
  // 0 and the first entry, or 18 (no more files) / 3 (path not found).
  int findFirst(const FileSystem& fs, std::string_view pattern, std::uint8_t attributeMask);
  // 0 and the next entry, or 18 when there are no more.
  int findNext();
  // The entry of the last call that returned 0.
  const DirectoryEntry& entry() const;

 private:
  std::vector<DirectoryEntry> entries_;
  std::size_t next_ = 0;
};

}  // namespace dos
