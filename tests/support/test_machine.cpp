/*
 * Sets up a machine that tests can run unattended: its keys come from a string, its clock is
 * virtual and its current directory is a temporary folder. The other functions turn screen rows
 * into UTF-8 for comparison and test text into the machine's encoding.
 */
#include "support/test_machine.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "platform/code_page_866.h"

namespace testing_support {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // The process id separates test programs running at once, and the atomic counter separates
  // folders within one process, even across threads.
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() /
          ("suite_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // A test may have taken away the folder's permissions, which would block the removal. Errors go
  // to ec because a destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void TempFolder::write(const std::string& relativePath, std::string_view bytes) const {
  const fs::path p = path_ / relativePath;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::uint8_t> ScriptedKeysHost::nextKey() {
  if (pos_ >= keys_.size()) return std::nullopt;
  return static_cast<std::uint8_t>(keys_[pos_++]);
}

static dos::MachineOptions testOptions(const TempFolder& folder, bool graphics, unsigned threads) {
  dos::MachineOptions o;
  o.threads = threads;
  o.virtualClock = true;
  o.graphicsHardware = graphics;
  o.currentDirectory = folder.path().string();
  return o;
}

// The folder member is declared before machine, so its path exists when testOptions reads it.
TestMachine::TestMachine(std::string keys, bool graphics, unsigned threads)
    : host(std::move(keys)), machine(testOptions(folder, graphics, threads), host) {}

std::string screenRow(const dos::Console& console, int row) {
  return dos::toUtf8Glyphs(console.rowText(row));
}

std::string screenText(const dos::Console& console, int column, int row, int length) {
  // Columns count from 1, string positions from 0.
  return dos::toUtf8Glyphs(console.rowText(row).substr(static_cast<std::size_t>(column - 1),
                                                       static_cast<std::size_t>(length)));
}

std::string trimmed(std::string s) {
  // For an all-blank string npos + 1 wraps to 0, so everything is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string dosText(std::string_view utf8) {
  return dos::fromUtf8(utf8);
}

}  // namespace testing_support
