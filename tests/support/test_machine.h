// A headless machine with the virtual clock for in-process tests, and helpers to read its
// screen as text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace testing_support {

// A folder of its own below the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file (bytes as given) below the folder, making subfolders as needed.
  void write(const std::string& relativePath, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// Keys handed to the machine one by one; input ends after the last.
class ScriptedKeysHost : public dos::Host {
 public:
  explicit ScriptedKeysHost(std::string keys = {}) : keys_(std::move(keys)) {}
  std::optional<std::uint8_t> nextKey() override;
  bool keyReady() override { return pos_ < keys_.size(); }
  void sleepFor(int) override {}

 private:
  std::string keys_;
  std::size_t pos_ = 0;
};

// Records what the machine reports: waits with their times, tones.
struct EventLog : dos::MachineObserver {
  struct Wait {
    dos::WaitKind kind;
    std::int64_t ms;
  };
  struct Tone {
    int hz;
    std::int64_t startMs, lengthMs;
  };
  explicit EventLog(dos::Machine& m) : machine(m) { m.addObserver(this); }
  // Each wait keeps a copy of the text screen as it stood then and, when keepPictures is set,
  // of the graphics screen's visible RGB (empty while graphics is not shown).
  void waitBegins(dos::WaitKind kind) override {
    waits.push_back({kind, machine.clock.nowMs()});
    screens.push_back(machine.console);
    if (keepPictures)
      pictures.push_back(machine.graphics.active() ? machine.graphics.visibleRgb()
                                                   : std::vector<std::uint8_t>());
  }
  void delayBegins(int ms) override { delays.push_back({ms, machine.console}); }
  void toneSounded(int hz, std::int64_t start, std::int64_t length) override {
    tones.push_back({hz, start, length});
  }
  struct Delay {
    int ms;
    dos::Console screen;
  };
  dos::Machine& machine;
  bool keepPictures = false;  // off: a picture is 900 KB
  std::vector<Wait> waits;
  std::vector<dos::Console> screens;
  std::vector<std::vector<std::uint8_t>> pictures;
  std::vector<Delay> delays;
  std::vector<Tone> tones;
};

// A machine on a fresh folder with the virtual clock; threads 0 is one per core.
struct TestMachine {
  explicit TestMachine(std::string keys = {}, bool graphics = true, unsigned threads = 0);
  TempFolder folder;
  ScriptedKeysHost host;
  dos::Machine machine;
  EventLog log{machine};
};

// Code page 866 text of the screen row (80 characters), as UTF-8.
std::string screenRow(const dos::Console& console, int row);
// The text of columns [column, column + length) of a row, as UTF-8.
std::string screenText(const dos::Console& console, int column, int row, int length);
// The text without its trailing blanks.
std::string trimmed(std::string s);
// UTF-8 test text to code page 866 (the program's own encoding).
std::string dosText(std::string_view utf8);

}  // namespace testing_support
