#include "platform/dos_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/code_page_866.h"

namespace dos {

FileSystem::FileSystem(std::string currentDirectory) : current_(std::move(currentDirectory)) {}

// TODO(files): names matched without regard to case.
std::string FileSystem::hostPath(std::string_view dosPath) const {
  if (dosPath.size() >= 2 && dosPath[1] == ':') dosPath.remove_prefix(2);
  std::string utf8 = toUtf8Glyphs(dosPath);
  for (char& c : utf8)
    if (c == '\\') c = '/';
  if (!utf8.empty() && utf8[0] == '/') return utf8;
  return current_ + "/" + utf8;
}

int FileSystem::openForReading(std::string_view dosPath, int& fd) const {
  fd = -1;
  const std::string path = hostPath(dosPath);
  const int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f < 0) {
    switch (errno) {
      case ENOENT: return kFileNotFound;
      case ENOTDIR: return kPathNotFound;
      default: return kAccessDenied;
    }
  }
  struct stat st {};
  if (::fstat(f, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(f);
    return kAccessDenied;
  }
  fd = f;
  return kOk;
}

}  // namespace dos
