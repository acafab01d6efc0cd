/*
 * Translates DOS paths into host paths and opens files for reading, with DOS result codes for
 * failures. hostPath strips the drive and walks the path name by name, and resolveName looks up
 * each one in the folder resolved so far, first with its exact spelling and then without regard to
 * case. Comparison happens on DOS names, so dosNameOf, toLower and dosNameLess together decide
 * which host entry a name reaches.
 */
#include "platform/dos_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/code_page_866.h"

namespace dos {

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool isControl(std::uint32_t ch) {
  return (ch >= 1 && ch < 32) || ch == 127;
}

// One UTF-8 character at s[i] (advancing i), or nothing for a malformed, overlong or
// surrogate sequence; i then stands after the lead byte.
std::optional<std::uint32_t> decodeUtf8(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = 0;
  std::uint32_t ch = 0, least = 0;
  // 0xC0 and 0xC1 are left out because they could begin nothing but overlong forms.
  if (b >= 0xC2 && b < 0xE0) {
    extra = 1, ch = b & 0x1Fu, least = 0x80;
  } else if (b >= 0xE0 && b < 0xF0) {
    extra = 2, ch = b & 0x0Fu, least = 0x800;
  } else if (b >= 0xF0 && b < 0xF5) {
    extra = 3, ch = b & 0x07u, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // Failures return before i moves past the lead byte, so the bytes that follow are decoded again:
  // a cut-off E2 82 at the end of a name becomes two question marks.
  if (i + static_cast<std::size_t>(extra) > s.size()) return std::nullopt;
  for (int k = 0; k < extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    ch = (ch << 6) | (c & 0x3Fu);
  }
  // The least value catches longer overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch < 0xE000)) return std::nullopt;
  i += static_cast<std::size_t>(extra);
  return ch;
}

std::string lowered(std::string_view dosName) {
  std::string out(dosName);
  for (char& c : out) c = static_cast<char>(toLower(static_cast<std::uint8_t>(c)));
  return out;
}

std::string join(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

// The host path of one DOS name inside folder: the exact spelling when it exists (or when the
// folder cannot be listed), else the first entry in listing order that equals it without
// regard to case.
std::string resolveName(const std::string& folder, std::string_view dosName) {
  const std::string exact = hostNameOf(dosName);
  std::string candidate = join(folder, exact);
  if (dosName == "." || dosName == "..") return candidate;
  struct stat st {};
  // lstat does not follow links, so a broken link still counts as an existing name. Errors other
  // than a missing name also keep the exact spelling, leaving the later open to report them.
  if (::lstat(candidate.c_str(), &st) == 0 || errno != ENOENT) return candidate;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return candidate;
  const std::string wanted = lowered(dosName);
  std::string bestDos, bestHost;
  bool found = false;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view host = e->d_name;
    if (host == "." || host == "..") continue;
    std::string dos = dosNameOf(host);
    if (lowered(dos) != wanted) continue;
    // readdir gives no fixed order, so the smallest name is kept; when "DATA" and "Data" both
    // match "data", "DATA" wins by its bytes. Equal DOS names fall back to the host spelling.
    if (!found || dosNameLess(dos, bestDos) || (dos == bestDos && host < bestHost)) {
      bestDos = std::move(dos);
      bestHost = host;
      found = true;
    }
  }
  ::closedir(dir);
  // A name found nowhere still yields a path, so the caller gets its error when it uses it.
  return found ? join(folder, bestHost) : candidate;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int resultOfOpenError(int error, const std::string& path) {
  switch (error) {
    case ENOENT: {
      // A missing file, or a missing folder on the way to it.
      if (path.empty() || path.back() == '/') return kPathNotFound;
      // For "/a/b.txt" the folder is "/a/": if it exists the file is what is missing, otherwise
      // the path is.
      const std::size_t slash = path.rfind('/');
      const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
      return isDirectory(folder) ? kFileNotFound : kPathNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    default:
      return kAccessDenied;
  }
}

}  // namespace

std::string dosNameOf(std::string_view hostName) {
  std::string out;
  out.reserve(hostName.size());
  std::size_t i = 0;
  while (i < hostName.size()) {
    const auto ch = decodeUtf8(hostName, i);
    if (!ch || *ch == 0) {
      out += '?';
    } else if (isControl(*ch)) {
      // Control characters keep their own byte value, because byteOf searches the screen glyphs
      // and has no byte for them. hostNameOf passes the same bytes back unchanged.
      out += static_cast<char>(*ch);
    } else {
      const auto b = byteOf(static_cast<char32_t>(*ch));
      out += b ? static_cast<char>(*b) : '?';
    }
  }
  return out;
}

std::string hostNameOf(std::string_view dosName) {
  std::string out;
  out.reserve(dosName.size() * 2);
  for (char c : dosName) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 128)
      out += c;
    else
      appendUtf8(out, glyphOf(b));
  }
  return out;
}

// Compares without case first, then puts the shorter name first, then compares raw bytes. "A" and
// "a" therefore still have a fixed order, and just identical names count as equal, which sorting
// and the choice in resolveName rely on.
bool dosNameLess(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto la = toLower(static_cast<std::uint8_t>(a[i]));
    const auto lb = toLower(static_cast<std::uint8_t>(b[i]));
    if (la != lb) return la < lb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Leaves current_ non-empty and without a trailing slash, except for the root itself, so an empty
// DOS path gives a usable folder.
FileSystem::FileSystem(std::string currentDirectory) : current_(std::move(currentDirectory)) {
  if (current_.empty()) current_ = ".";
  while (current_.size() > 1 && current_.back() == '/') current_.pop_back();
}

std::string FileSystem::hostPath(std::string_view dosPath) const {
  // A DOS path is a NUL-terminated string: nothing after a NUL byte belongs to it.
  if (const std::size_t nul = dosPath.find('\0'); nul != std::string_view::npos)
    dosPath = dosPath.substr(0, nul);
  // Every drive is the host's one file system.
  if (dosPath.size() >= 2 && dosPath[1] == ':' &&
      ((dosPath[0] >= 'A' && dosPath[0] <= 'Z') || (dosPath[0] >= 'a' && dosPath[0] <= 'z')))
    dosPath.remove_prefix(2);
  // After the drive is removed, "C:\data\x" starts at "/" and "C:x" starts at the current
  // directory, since drives have no directories of their own here.
  const bool absolute = !dosPath.empty() && isSeparator(dosPath[0]);
  std::string path = absolute ? std::string("/") : current_;
  std::size_t i = 0;
  while (i < dosPath.size()) {
    if (isSeparator(dosPath[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < dosPath.size() && !isSeparator(dosPath[end])) ++end;
    // Each step needs the folder found by the one before: if "/Data" is what matches "data", the
    // next name is looked up in "/Data".
    path = resolveName(path, dosPath.substr(i, end - i));
    i = end;
  }
  // The trailing separator is kept because resultOfOpenError reads it as naming a folder and
  // answers path not found.
  if (!dosPath.empty() && isSeparator(dosPath.back()) && path.back() != '/') path += '/';
  return path;
}

int FileSystem::openForReading(std::string_view dosPath, int& fd) const {
  return openHostForReading(hostPath(dosPath), fd);
}

std::string FileSystem::absoluteHostPath(std::string_view dosPath) const {
  std::string path = hostPath(dosPath);
  // realpath fails when the file does not exist; the path is then made absolute by joining it to
  // the working directory, with links and ".." left unresolved. Both calls return allocated memory
  // that must be freed after copying.
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    path = real;
    std::free(real);
  } else if (path.empty() || path.front() != '/') {
    if (char* cwd = ::getcwd(nullptr, 0)) {
      path = join(cwd, path);
      std::free(cwd);
    }
  }
  return path;
}

int FileSystem::openHostForReading(const std::string& path, int& fd) {
  fd = -1;
  // Non-blocking, so that a pipe without a writer cannot hang the open; it is refused below.
  const int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (f < 0) return resultOfOpenError(errno, path);
  struct stat st {};
  // The type is checked on the open descriptor, so it describes the very file that was opened even
  // if the path changes meanwhile. Folders, pipes and devices are refused.
  if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(f);
    return kAccessDenied;
  }
  // Non-blocking mode was needed just for the open, so it is cleared before the descriptor goes to
  // the caller, who must close it.
  const int flags = ::fcntl(f, F_GETFL);
  if (flags >= 0) ::fcntl(f, F_SETFL, flags & ~O_NONBLOCK);
  fd = f;
  return kOk;
}

}  // namespace dos
