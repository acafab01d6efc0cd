#include "shell/text_file_viewer.h"

#include <cstdint>

#include "platform/code_page_866.h"
#include "platform/keyboard.h"
#include "platform/printable_name.h"
#include "platform/run_time_stop.h"
#include "platform/text_file.h"
#include "shell/kestrel.h"
#include "shell/open_failure.h"

namespace {

using dos::keys::kEnter, dos::keys::kEsc;
constexpr int kLinesPerPage = 20;
constexpr std::size_t kLineWidth = 79;  // so that no line wraps on the 80-column screen
// sd, subdirPath and sf hold at most 40 characters each in DOS; a longer host path is shown by
// its tail, so the header never takes more rows than it could there.
constexpr std::size_t kMaxHeaderPath = 120;

std::string headerPath(const std::string& path) {
  if (path.size() <= kMaxHeaderPath) return screenName(path);
  return "..." + screenName(path.substr(path.size() - (kMaxHeaderPath - 3)));
}

void checkRead(dos::TextFile& file) {
  if (const int error = file.ioResult(); error != 0) dos::runTimeStop(error);
}

void showPage(Kestrel& k, dos::TextFile& file, const std::string& path) {
  auto& console = k.console();
  console.clearWindow();
  console.write("   Файл "_dos);
  console.write(headerPath(path));
  console.endLine();
  console.endLine();
  for (int lines = 0; lines < kLinesPerPage && !file.eof(); ++lines) {
    const std::string line = file.readString(kLineWidth);
    file.skipLine();
    checkRead(file);
    console.write(line);
    console.endLine();
  }
  checkRead(file);
  console.endLine();
  console.write("Нажмите ENTER, ESC - конец просмотра"_dos);
  console.endLine();
}

}  // namespace

void viewCurrentFile(Kestrel& k) {
  const std::string path = currentFilePath(k.state);
  dos::TextFile file;
  const int result = file.openHost(hostPathOfFile(k.state, k.machine.files, path));
  k.console().clearWindow();
  if (result != dos::kOk) {
    reportOpenFailure(k, result);
    return;
  }
  std::uint8_t key = kEnter;
  for (;;) {
    const bool ended = file.eof();
    checkRead(file);
    if (ended || key != kEnter) return;
    showPage(k, file, path);
    key = k.script.readScriptKey();
    if (key == kEsc) return;
  }
}
