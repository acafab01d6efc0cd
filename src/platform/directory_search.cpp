#include "platform/directory_search.h"

namespace dos {

// TODO(files): DOS wildcards.
bool matchesWildcard(std::string_view pattern, std::string_view name) {
  return pattern == "*.*" || pattern == name;
}

int DirectorySearch::findFirst(const FileSystem&, std::string_view, std::uint8_t) {
  entries_.clear();
  next_ = 0;
  return kNoMoreFiles;
}

int DirectorySearch::findNext() {
  if (next_ >= entries_.size()) return kNoMoreFiles;
  ++next_;
  return kOk;
}

}  // namespace dos
