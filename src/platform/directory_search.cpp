/*
 * Lists a folder once, keeps the entries that match a name pattern and an attribute mask, and
 * sorts them. findFirst does all the reading, then findNext just steps an index through the stored
 * list, so later changes to the folder do not show until the next findFirst. Names are matched in
 * code page 866, with the host spelling kept beside them for opening.
 */
#include "platform/directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/code_page_866.h"

namespace dos {

namespace {

struct NameParts {
  std::string_view base, extension;
};

NameParts split(std::string_view name) {
  if (name == "." || name == "..") return {name, {}};
  const std::size_t dot = name.rfind('.');
  // A name without a dot gets an empty extension, which is why "*.*" matches "README": the second
  // "*" accepts an empty part.
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

bool matchesPart(std::string_view pattern, std::string_view name) {
  std::size_t i = 0;
  for (; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '*') return true;
    if (i >= name.size()) {
      if (p != '?') return false;  // "?" also stands for the blanks that pad a DOS name
      continue;
    }
    if (p == '?') continue;
    if (toLower(static_cast<std::uint8_t>(p)) != toLower(static_cast<std::uint8_t>(name[i])))
      return false;
  }
  // Characters left over in the name mean no match: pattern "a" against "ab" ends with i at 1 and
  // a size of 2.
  return name.size() <= i;
}

bool isDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int rankOf(std::string_view name) {
  return name == "." ? 0 : name == ".." ? 1 : 2;
}

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  const NameParts p = split(pattern), n = split(name);
  return matchesPart(p.base, n.base) && matchesPart(p.extension, n.extension);
}

const DirectoryEntry& DirectorySearch::entry() const {
  static const DirectoryEntry none;
  // next_ stands one past the current entry, so 0 means nothing has been found yet and the empty
  // entry is returned.
  return next_ == 0 ? none : entries_[next_ - 1];
}

int DirectorySearch::findFirst(const FileSystem& fs, std::string_view pattern,
                               std::uint8_t attributeMask) {
  entries_.clear();
  next_ = 0;
  if (pattern.size() > 79) pattern = pattern.substr(0, 79);
  if (const std::size_t nul = pattern.find('\0'); nul != std::string_view::npos)
    pattern = pattern.substr(0, nul);

  const std::size_t driveEnd =
      pattern.size() >= 2 && pattern[1] == ':' && isDriveLetter(pattern[0]) ? 2 : 0;
  const std::size_t slash = pattern.find_last_of("\\/");
  // For "C:\A\*.dat" the last slash is at 4 and the name starts at 5; for "C:*.dat" it starts at
  // 2, after the drive.
  const std::size_t nameStart =
      slash == std::string_view::npos || slash < driveEnd ? driveEnd : slash + 1;
  const std::string_view namePattern = pattern.substr(nameStart);
  const std::string folder = fs.hostPath(pattern.substr(0, nameStart));

  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return errno == EACCES ? kAccessDenied : kPathNotFound;
  const int folderFd = ::dirfd(dir);
  constexpr std::uint8_t kMaskedBits = Hidden | SysFile | Directory;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view host = e->d_name;
    std::string name = dosNameOf(host);
    if (!matchesWildcard(namePattern, name)) continue;
    std::uint8_t attributes = Archive;
    bool isDirectory = e->d_type == DT_DIR;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st {};
      // A link counts as what it points to; a broken one as a plain file.
      isDirectory = ::fstatat(folderFd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    if (isDirectory) attributes = Directory;
    if (host.front() == '.' && host != "." && host != "..") attributes |= Hidden;
    // A folder named ".git" has 16 + 2 = 18, so a mask of 16 alone still skips it, because the
    // hidden bit is missing.
    if ((attributes & kMaskedBits & ~attributeMask) != 0) continue;
    // The host name is copied because the next readdir may overwrite the buffer it points into.
    entries_.push_back({std::move(name), std::string(host), attributes});
  }
  ::closedir(dir);

  std::sort(entries_.begin(), entries_.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    const int ra = rankOf(a.hostName), rb = rankOf(b.hostName);
    if (ra != rb) return ra < rb;
    if (a.name != b.name) return dosNameLess(a.name, b.name);
    // Different host names can share one DOS name, so the host name settles ties and the order
    // does not depend on readdir.
    return a.hostName < b.hostName;
  });
  return findNext();
}

int DirectorySearch::findNext() {
  if (next_ >= entries_.size()) return kNoMoreFiles;
  ++next_;
  return kOk;
}

}  // namespace dos
