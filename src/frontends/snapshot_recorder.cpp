#include "frontends/snapshot_recorder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/code_page_866.h"
#include "platform/machine.h"
#include "platform/png_writer.h"

namespace frontends {

namespace fs = std::filesystem;

namespace {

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
bool isSnapshotName(const std::string& name) {
  const std::size_t dot = name.find('.');
  if (dot != 5) return false;
  for (std::size_t i = 0; i < 5; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  const std::string extension = name.substr(dot + 1);
  return extension == "txt" || extension == "attr" || extension == "png";
}

// Snapshot files of an earlier run would be mistaken for this run's; only our own names go.
void removeOldSnapshots(const fs::path& directory) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    if (entry.is_regular_file(ec) && isSnapshotName(entry.path().filename().string()))
      fs::remove(entry.path(), ec);
  }
}

}  // namespace

std::string snapshotText(const dos::Console& console) {
  std::string text;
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
      text += kHex[c.background & 15];
      text += kHex[c.color & 15];
    }
    text += '\n';
  }
  return text;
}

SnapshotRecorder::SnapshotRecorder(dos::Machine& machine, std::string directory)
    : machine_(machine), directory_(std::move(directory)) {
  std::error_code ec;
  fs::create_directories(directory_, ec);
  if (!fs::is_directory(directory_)) {
    error_ = "cannot make the snapshot folder '" + directory_ + "'";
    if (ec) error_ += ": " + ec.message();
    return;
  }
  removeOldSnapshots(directory_);
  const std::string path = (fs::path(directory_) / "events.jsonl").string();
  events_ = std::fopen(path.c_str(), "w");
  if (!events_) error_ = "cannot write '" + path + "': " + std::strerror(errno);
}

SnapshotRecorder::~SnapshotRecorder() {
  if (events_) std::fclose(events_);
}

void SnapshotRecorder::failed(const std::string& what) {
  if (!writeFailed_)
    std::fprintf(stderr, "snapshots: cannot write %s: %s\n", what.c_str(), std::strerror(errno));
  writeFailed_ = true;
}

void SnapshotRecorder::writeFile(const std::string& name, const std::string& content) {
  const std::string path = (fs::path(directory_) / name).string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return failed(path);
  const bool written = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  if (std::fclose(f) != 0 || !written) failed(path);
}

void SnapshotRecorder::event(const std::string& line) {
  if (!events_) return;
  if (std::fputs(line.c_str(), events_) < 0 || std::fputc('\n', events_) < 0 ||
      std::fflush(events_) != 0)
    failed("events.jsonl");
}

void SnapshotRecorder::waitBegins(dos::WaitKind kind) {
  if (!events_) return;
  const int n = ++count_;
  const std::string base = numbered(n);
  const dos::Console& console = machine_.console;
  writeFile(base + ".txt", snapshotText(console));
  writeFile(base + ".attr", snapshotAttributes(console));
  const dos::Graphics& graphics = machine_.graphics;
  if (graphics.active()) {
    const std::string path = (fs::path(directory_) / (base + ".png")).string();
    if (!dos::writePng(path, graphics.width(), graphics.height(), graphics.visibleRgb()))
      failed(path);
  }
  char line[160];
  std::snprintf(line, sizeof line,
                R"({"snapshot": %d, "ms": %lld, "wait": "%s", "mode": "%s", "cursor": [%d, %d]})",
                n, static_cast<long long>(machine_.clock.nowMs()), waitName(kind),
                graphics.active() ? "graphics" : "text", console.screenCursorColumn(),
                console.screenCursorRow());
  event(line);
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
  event(line);
}

}  // namespace frontends
