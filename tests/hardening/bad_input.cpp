/*
 * Lays out a folder of awkward entries, runs one of the two programs on it and gathers the screens
 * shown, the way the run ended and whether the folder changed. runOnFolder drives the rest: lay
 * creates the entries in list order, and folderChecksums is taken before and after the run and
 * compared. Only the run itself happens under OrdinaryUser; laying and checksumming keep the
 * identity the process started with, so both checksums see the folder with the same rights.
 */
#include "hardening/bad_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/run_time_stop.h"
#include "shell/run_kestrel.h"
#include "support/test_machine.h"
#include "viewer/slide_viewer.h"

namespace hardening {

namespace fs = std::filesystem;

Entry file(std::string name, std::string bytes) {
  return {Entry::File, std::move(name), std::move(bytes), 0};
}
Entry folder(std::string name) {
  return {Entry::Folder, std::move(name), {}, 0};
}
Entry unreadable(std::string name, std::string bytes) {
  return {Entry::Unreadable, std::move(name), std::move(bytes), 0};
}
Entry sparse(std::string name, std::uint64_t size) {
  return {Entry::Sparse, std::move(name), {}, size};
}
// The target travels in the bytes field, and lay passes it on as it stands, so it may name
// something that does not exist.
Entry link(std::string name, std::string target) {
  return {Entry::Link, std::move(name), std::move(target), 0};
}
Entry fifo(std::string name) {
  return {Entry::Fifo, std::move(name), {}, 0};
}
Entry locked(std::string name) {
  return {Entry::Locked, std::move(name), {}, 0};
}

// Works on copies, since the line ends are erased. A message cut by the right edge, ending one row
// and going on in the next, is still found.
bool Outcome::showed(const std::string& text) const {
  for (std::string screen : screens) {
    // Rows are read on as the screen wraps them.
    std::erase(screen, '\n');
    if (screen.find(text) != std::string::npos) return true;
  }
  return false;
}

namespace {

// Must stay at 1 MiB or more: above this size checksum subtracts 1 MiB from the size to find the
// last part.
constexpr std::uint64_t kWholeHashLimit = 64u << 20;

// FNV-1a, going on from h so that calls can be chained. Without the cast to unsigned char, a byte
// above 127 could be sign-extended and disturb the upper bits of h.
std::uint64_t fnv(std::uint64_t h, const char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    h = (h ^ static_cast<unsigned char>(data[i])) * 1099511628211u;
  return h;
}

// A checksum of the file's bytes: all of them, or for a huge file its size, its first and
// last megabyte and its modification time.
std::uint64_t checksum(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  const std::uint64_t size = fs::file_size(p);
  // The size goes in first, so huge files with equal ends but different lengths differ.
  std::uint64_t h = fnv(14695981039346656037u, reinterpret_cast<const char*>(&size), sizeof size);
  std::vector<char> buffer(1 << 20);
  auto hashRange = [&](std::uint64_t from, std::uint64_t length) {
    in.seekg(static_cast<std::streamoff>(from));
    while (length > 0) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
      in.read(buffer.data(), static_cast<std::streamsize>(n));
      h = fnv(h, buffer.data(), static_cast<std::size_t>(in.gcount()));
      // A read that yields nothing ends the loop, as length would no longer shrink.
      if (in.gcount() == 0) break;
      length -= static_cast<std::uint64_t>(in.gcount());
    }
  };
  if (size <= kWholeHashLimit) {
    hashRange(0, size);
  } else {
    // For 100 MiB this covers the first MiB and the one from 99 to 100. A write in between shows
    // through the modification time added below.
    hashRange(0, 1 << 20);
    hashRange(size - (1 << 20), 1 << 20);
    struct stat st {};
    ::stat(p.c_str(), &st);
    h = fnv(h, reinterpret_cast<const char*>(&st.st_mtim), sizeof st.st_mtim);
  }
  return h;
}

}  // namespace

// Maps relative names to a value for the content or mode. The endings "/" and " ->" make an entry
// that turns from a file into a folder or link change its key too. For a file without owner read
// permission the mode fills the low 12 bits below the size: 5 bytes with mode 0 give 5 * 4096 =
// 20480. Links to folders are not followed, so a link back to a parent cannot make the walk
// endless.
std::map<std::string, std::uint64_t> folderChecksums(const fs::path& root) {
  std::map<std::string, std::uint64_t> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(
           root, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string name = p.lexically_relative(root).string();
    struct stat st {};
    // lstat describes a link itself, where stat would describe its target.
    if (::lstat(p.c_str(), &st) != 0) {
      files[name] = 0;
    } else if (S_ISDIR(st.st_mode)) {
      files[name + "/"] = st.st_mode & 07777;
    } else if (S_ISLNK(st.st_mode)) {
      std::error_code linkError;
      const std::string target = fs::read_symlink(p, linkError).string();
      files[name + " ->"] = fnv(14695981039346656037u, target.data(), target.size());
    } else if (!S_ISREG(st.st_mode)) {
      // Opening a FIFO for reading would block until something opened it for writing.
      files[name] = st.st_mode;  // a FIFO or device: its kind and mode, never opened
    } else {
      // A file the test cannot read (as a normal user) counts by its size and mode.
      files[name] = (st.st_mode & S_IRUSR)
                        ? checksum(p)
                        : (static_cast<std::uint64_t>(st.st_size) << 12) | (st.st_mode & 07777);
    }
  }
  return files;
}

// Names must be relative, since joining an absolute one would drop root. Entries inside a Locked
// folder must come before it in the list, or an ordinary user could no longer create them.
void lay(const fs::path& root, const Entry& e) {
  const fs::path p = root / e.name;
  fs::create_directories(p.parent_path());
  switch (e.kind) {
    case Entry::File:
    case Entry::Unreadable: {
      std::ofstream out(p, std::ios::binary);
      out << e.bytes;
      out.close();
      // Comes after writing, because a file without permissions could not be opened by an ordinary
      // user.
      if (e.kind == Entry::Unreadable) fs::permissions(p, fs::perms::none);
      break;
    }
    case Entry::Folder:
      fs::create_directories(p);
      break;
    case Entry::Sparse: {
      const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // Extending the empty file sets its length without writing data; the gap reads as zeros.
      if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(e.size)) != 0)
        ADD_FAILURE() << "no sparse file";
      if (fd >= 0) ::close(fd);
      break;
    }
    case Entry::Link:
      fs::create_symlink(e.bytes, p);
      break;
    case Entry::Fifo:
      if (::mkfifo(p.c_str(), 0644) != 0) ADD_FAILURE() << "no FIFO " << e.name;
      break;
    case Entry::Locked:
      fs::create_directories(p);
      fs::permissions(p, fs::perms::none);
      break;
  }
}

namespace {

// Root reads every file whatever its mode: the run then takes the identity of an ordinary
// user, as the programs' users are, and gives it back afterwards.
class OrdinaryUser {
 public:
  // The group changes first, while the process still has the right to do it. Only the effective
  // ids change, which is what lets the destructor return to root.
  OrdinaryUser() : switched_(::geteuid() == 0 && ::setegid(65534) == 0 && ::seteuid(65534) == 0) {}
  ~OrdinaryUser() {
    // The reverse order: root must be regained before the group can be set. If either step fails
    // the process ends, as later tests would run under the wrong identity.
    if (switched_ && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::abort();
  }
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

 private:
  bool switched_;
};

}  // namespace

Outcome runOnFolder(Program program, const std::vector<Entry>& entries, const std::string& keys) {
  // The keys argument reaches the machine only for the viewer; Kestrel's come from the script
  // opened by openKeyScript.
  testing_support::TestMachine t(program == Program::Viewer ? keys : std::string());
  // The ordinary user must be able to reach the folder itself.
  fs::permissions(t.folder.path(), fs::perms::all);
  for (const Entry& e : entries) lay(t.folder.path(), e);
  const auto before = folderChecksums(t.folder.path());

  Outcome out;
  {
    // Declared first, so it is destroyed last: the program's objects are gone before the identity
    // is given back, also when an exception leaves the block.
    OrdinaryUser user;
    KeyScript script(t.machine);
    ProgramState state;
    state.display.sf = "RUN.DAT";
    Kestrel kestrel{t.machine, script, state};
    try {
      if (program == Program::Kestrel) {
        script.openKeyScript();
        out.status = runKestrel(kestrel);
      } else {
        out.status = runViewer(t.machine, viewerBuild('a'));
      }
    } catch (const dos::RunTimeStop& stop) {
      // A run-time stop counts as an outcome, with its code as the status. Other exceptions pass
      // on to the caller.
      out.status = stop.code();
      out.stopLine = stop.line();
    }
  }

  for (const dos::Console& screen : t.log.screens) {
    std::string text;
    for (int row = 1; row <= dos::Console::kRows; ++row)
      text += testing_support::screenRow(screen, row) + "\n";
    out.screens.push_back(std::move(text));
  }
  // The console as the run left it is added last, so screens is never empty and its last element
  // is the final screen.
  std::string last;
  for (int row = 1; row <= dos::Console::kRows; ++row)
    last += testing_support::screenRow(t.machine.console, row) + "\n";
  out.screens.push_back(std::move(last));
  out.filesUnchanged = folderChecksums(t.folder.path()) == before;
  return out;
}

}  // namespace hardening
