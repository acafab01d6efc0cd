/*
 * Keeps a folder of numbered screen snapshots with a log of JSON lines beside them. The
 * constructor takes the folder through takeFolder and then opens the log; the log's descriptor
 * doubles as the sign of success, so after a refusal the observer calls do nothing. Each wait
 * writes its snapshot files first and their log line last, so the log lists only files that are
 * there. All file calls go through the one folder descriptor. The first failed write is remembered
 * by failed(), silences later writing and ends the run at the next wait other than the exit.
 */
#include "frontends/snapshot_recorder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "frontends/png_writer.h"
#include "platform/code_page_866.h"
#include "platform/machine.h"
#include "platform/printable_name.h"
#include "platform/run_time_stop.h"

namespace frontends {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEventsName = "events.jsonl";
constexpr std::string_view kPartSuffix = ".part";

const char* waitName(dos::WaitKind kind) {
  switch (kind) {
    case dos::WaitKind::Key:
      return "key";
    case dos::WaitKind::Pause:
      return "pause";
    case dos::WaitKind::Keyboard:
      return "keyboard";
    case dos::WaitKind::Exit:
      return "exit";
  }
  return "key";
}

std::string numbered(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%05d", n);
  return name;
}

// NNNNN.txt, NNNNN.attr or NNNNN.png.
bool isSnapshotName(std::string_view name) {
  const std::size_t dot = name.find('.');
  // Exactly five characters stand before the first dot, so "00012.txt" passes, while
  // "00012.txt.part" fails on its extension below.
  if (dot != 5) return false;
  for (std::size_t i = 0; i < 5; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  const std::string_view extension = name.substr(dot + 1);
  return extension == "txt" || extension == "attr" || extension == "png";
}

// The temporary name of a file being written: .NNNNN.txt.part
std::string partName(std::string_view name) {
  return "." + std::string(name) + std::string(kPartSuffix);
}

// A file an earlier run may have left: its snapshots, its events, a file cut short by a crash.
bool isRunFile(std::string_view name) {
  if (name == kEventsName || isSnapshotName(name)) return true;
  // The size test leaves at least one character between the dot and the suffix. ".00012.txt.part"
  // is 15 long, so inner takes 15 - 1 - 5 = 9 characters from index 1: "00012.txt".
  if (name.size() > 1 + kPartSuffix.size() && name.front() == '.' && name.ends_with(kPartSuffix)) {
    const std::string_view inner = name.substr(1, name.size() - 1 - kPartSuffix.size());
    return inner == kEventsName || isSnapshotName(inner);
  }
  return false;
}

bool writeAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    // A signal may interrupt the write before any byte has gone; the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A write of nothing sets no errno, so one is set here for the caller's message and the loop
    // cannot spin.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    // write may take only part of the data; the loop goes on with the rest.
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// A regular file at name (not followed when a link) that holds exactly text.
bool holdsExactly(int dirFd, const char* name, std::string_view text) {
  // O_NONBLOCK keeps the open from hanging if the name turns out to be a pipe with no writer.
  const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // The size is compared before reading, so a longer file that merely begins with the text does
  // not match.
  bool same =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(text.size());
  if (same) {
    std::string got(text.size(), '\0');
    same = ::read(fd, got.data(), got.size()) == static_cast<ssize_t>(got.size()) && got == text;
  }
  ::close(fd);
  return same;
}

}  // namespace

std::string snapshotText(const dos::Console& console) {
  std::string text;
  // Room for up to three UTF-8 bytes a character plus the LF, so the string need not grow while it
  // is built.
  text.reserve(dos::Console::kRows * (dos::Console::kColumns * 3 + 1));
  for (int row = 1; row <= dos::Console::kRows; ++row) {
    text += dos::toUtf8Glyphs(console.rowText(row));
    text += '\n';
  }
  return text;
}

std::string snapshotAttributes(const dos::Console& console) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(dos::Console::kRows * (dos::Console::kColumns * 2 + 1));
  for (int row = 1; row <= dos::Console::kRows; ++row) {
    for (int column = 1; column <= dos::Console::kColumns; ++column) {
      const dos::Cell& c = console.cell(column, row);
      // Two digits a cell: colour 14 on background 1 gives "1e". The background keeps all four
      // bits here, unlike the drawn text screen, which shows only the low three.
      text += kHex[c.background & 15];
      text += kHex[c.color & 15];
    }
    text += '\n';
  }
  return text;
}

SnapshotRecorder::SnapshotRecorder(dos::Machine& machine, std::string directory)
    : machine_(machine), directory_(std::move(directory)) {
  if (!takeFolder()) return;
  const std::string events(kEventsName);
  // takeFolder has removed an earlier log, so O_EXCL can demand a new file: if something has
  // appeared under the name since, the open fails and does not write into it.
  eventsFd_ =
      ::openat(dirFd_, events.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (eventsFd_ < 0)
    error_ = "cannot write the snapshot file '" +
             printableName((fs::path(directory_) / events).string()) + "': " + std::strerror(errno);
}

bool SnapshotRecorder::takeFolder() {
  const std::string shown = printableName(directory_);
  dirFd_ = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The folder is made only when it is missing. Another error, such as a plain file under that
  // name, goes on to the message below.
  if (dirFd_ < 0 && errno == ENOENT) {
    std::error_code ec;
    fs::create_directories(directory_, ec);
    if (ec) {
      error_ = "cannot make the snapshot folder '" + shown + "': " + ec.message();
      return false;
    }
    dirFd_ = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (dirFd_ < 0) {
    error_ = "cannot open the snapshot folder '" + shown + "': " + std::strerror(errno);
    return false;
  }

  // Look at everything first: a folder that is refused stays as it was.
  const int listFd = ::dup(dirFd_);
  // The listing owns the descriptor it is given and closedir closes it, so it gets a duplicate and
  // dirFd_ stays open for the whole run.
  DIR* list = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (list == nullptr) {
    error_ = "cannot read the snapshot folder '" + shown + "': " + std::strerror(errno);
    if (listFd >= 0) ::close(listFd);
    return false;
  }
  std::vector<std::string> earlier;
  bool marked = false;
  std::string foreign;
  // readdir returns null both at the end and on an error, and only errno tells them apart. It is
  // cleared before each call because the checks in the loop may set it.
  errno = 0;
  while (const dirent* entry = ::readdir(list)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    const bool plain =
        ::fstatat(dirFd_, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    // The name alone does not make a marker: a file so named with other content counts as foreign,
    // as does a link or a subfolder.
    if (plain && name == kMarkerName && holdsExactly(dirFd_, entry->d_name, kMarkerText)) {
      marked = true;
    } else if (plain && isRunFile(name)) {
      earlier.emplace_back(name);
    } else if (foreign.empty() || name < foreign) {
      foreign = name;  // the first by name, so the message does not depend on the disk
    }
    errno = 0;
  }
  const int readError = errno;
  ::closedir(list);
  if (readError != 0) {
    error_ = "cannot read the snapshot folder '" + shown + "': " + std::strerror(readError);
    return false;
  }
  // One foreign entry refuses even a marked folder. Without the marker, files that merely look
  // like snapshots refuse it too, since they may be someone's own; the smallest name among them
  // serves as the example.
  if (!foreign.empty() || (!marked && !earlier.empty())) {
    const std::string example =
        foreign.empty() ? *std::min_element(earlier.begin(), earlier.end()) : foreign;
    error_ = "the snapshot folder '" + shown + "' holds '" + printableName(example) +
             "', which no snapshot run wrote; give an empty or a new folder";
    return false;
  }

  // An earlier run of ours: its files go, so none is taken for this run's.
  for (const std::string& name : earlier) {
    // A file that has vanished since the listing is no failure, as its absence is what is wanted.
    if (::unlinkat(dirFd_, name.c_str(), 0) != 0 && errno != ENOENT) {
      error_ = "cannot remove '" + printableName((fs::path(directory_) / name).string()) +
               "' of the earlier snapshot run: " + std::strerror(errno);
      return false;
    }
  }
  // An unmarked folder that gets this far was empty. The marker goes in before any snapshot, so a
  // run cut short still leaves a folder that the next run recognises.
  if (!marked && !writeFile(std::string(kMarkerName), std::string(kMarkerText))) {
    writeFailed_ = false;  // refused at the start, not failed during the run
    return false;
  }
  return true;
}

SnapshotRecorder::~SnapshotRecorder() {
  if (eventsFd_ >= 0) ::close(eventsFd_);
  if (dirFd_ >= 0) ::close(dirFd_);
}

void SnapshotRecorder::failed(const std::string& name, int error) {
  // Only the first failure sets the message; later ones tend to follow from it and would hide the
  // cause.
  if (!writeFailed_)
    error_ = "cannot write the snapshot file '" +
             printableName((fs::path(directory_) / name).string()) + "': " + std::strerror(error);
  writeFailed_ = true;
}

bool SnapshotRecorder::writeFile(const std::string& name, const std::string& content) {
  const std::string part = partName(name);
  // A leftover of a crash is ours (the folder was checked); anything else there fails the open.
  ::unlinkat(dirFd_, part.c_str(), 0);
  const int fd =
      ::openat(dirFd_, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    failed(name, errno);
    return false;
  }
  bool ok = writeAll(fd, content.data(), content.size());
  // Taken at once, because the close below may change errno. It is used only when ok is false.
  int error = errno;
  // Some file systems report a failed write only at the close, so its result counts as well,
  // unless an earlier error is already held.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  // The rename puts the whole file under its final name in one step, so a reader never finds it
  // half written.
  if (ok && ::renameat(dirFd_, part.c_str(), dirFd_, name.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlinkat(dirFd_, part.c_str(), 0);
    failed(name, error);
  }
  return ok;
}

void SnapshotRecorder::event(const std::string& line) {
  if (eventsFd_ < 0 || writeFailed_) return;
  const std::string whole = line + '\n';
  if (writeAll(eventsFd_, whole.data(), whole.size())) {
    // Counted only after a whole line has gone out, which makes it the length to cut back to when
    // a later line fails.
    eventsLength_ += static_cast<off_t>(whole.size());
    return;
  }
  const int error = errno;
  // No line cut in half: the file ends with the last whole one.
  if (::ftruncate(eventsFd_, eventsLength_) == 0) ::lseek(eventsFd_, eventsLength_, SEEK_SET);
  failed(std::string(kEventsName), error);
}

void SnapshotRecorder::waitBegins(dos::WaitKind kind) {
  if (eventsFd_ < 0) return;
  if (!writeFailed_) {
    // The number is used up even if the snapshot then fails, so snapshotCount() includes the
    // failed one.
    const int n = ++count_;
    const std::string base = numbered(n);
    const dos::Console& console = machine_.console;
    const dos::Graphics& graphics = machine_.graphics;
    std::vector<std::string> written;
    bool ok = writeFile(base + ".txt", snapshotText(console));
    if (ok) written.push_back(base + ".txt");
    // Each step runs only if those before it succeeded, and written gathers the finished names for
    // the clean-up below.
    ok = ok && writeFile(base + ".attr", snapshotAttributes(console));
    if (ok) written.push_back(base + ".attr");
    if (ok && graphics.active()) {
      std::string png;
      if (!encodePalettePng(graphics.width(), graphics.height(), graphics.visibleColors(),
                            dos::kPaletteRgb, png)) {
        // The encoder tells only that it failed, with no errno, so a fixed one supplies the
        // message.
        failed(base + ".png", ENOMEM);
        ok = false;
      } else {
        ok = writeFile(base + ".png", png);
        if (ok) written.push_back(base + ".png");
      }
    }
    if (ok) {
      char line[160];
      std::snprintf(
          line, sizeof line,
          R"({"snapshot": %d, "ms": %lld, "wait": "%s", "mode": "%s", "cursor": [%d, %d]})", n,
          static_cast<long long>(machine_.clock.nowMs()), waitName(kind),
          graphics.active() ? "graphics" : "text", console.screenCursorColumn(),
          console.screenCursorRow());
      // The line comes after all the files it stands for. If it fails, event sets writeFailed_ and
      // the files are removed again below.
      event(line);
    }
    // Files of a snapshot that events.jsonl does not list would look like one.
    if (writeFailed_)
      for (const std::string& name : written) ::unlinkat(dirFd_, name.c_str(), 0);
  }
  // The run ends at the first wait after a failure; the exit itself is recorded as far as can be.
  if (writeFailed_ && !stopped_ && kind != dos::WaitKind::Exit) {
    // Set before the throw, so that a wait reached while the program is being stopped does not
    // throw a second time.
    stopped_ = true;
    throw dos::RunTimeStop(kFailureStatus, error_);
  }
}

void SnapshotRecorder::toneSounded(int hz, std::int64_t startMs, std::int64_t lengthMs) {
  char line[96];
  std::snprintf(line, sizeof line, R"({"tone": %d, "ms": %lld, "for": %lld})", hz,
                static_cast<long long>(startMs), static_cast<long long>(lengthMs));
  event(line);
}

void SnapshotRecorder::programEnds(int status) {
  char line[64];
  std::snprintf(line, sizeof line, R"({"exit": %d, "ms": %lld})", status,
                static_cast<long long>(machine_.clock.nowMs()));
  // After a failed write event() returns at once, so the exit line is then left out.
  event(line);
}

}  // namespace frontends
