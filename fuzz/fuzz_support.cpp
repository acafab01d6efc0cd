/*
 * Gives fuzz targets repeatable surroundings and a way to report a broken property. The machine
 * options ask for the scratch folder, so the first machine or the first file written creates it,
 * and both then use the same place. To compare two runs, a target sets the chunk limits and
 * attaches a screen log before it starts them, since the log gathers screens only from then on.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {

namespace fs = std::filesystem;

namespace {

// The folder lives as long as the process and goes with it.
struct ScratchFolder {
  ScratchFolder() {
    path = (fs::temp_directory_path() / ("suite_fuzz_" + std::to_string(::getpid()))).string();
    // An aborted process skips the destructor and its id may be used again, so leftovers under
    // this name are cleared first.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchFolder() {
    // With an error code remove_all reports failure instead of throwing, which would end the
    // process from a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

dos::MachineOptions fuzzOptions(unsigned threads) {
  dos::MachineOptions o;
  o.virtualClock = true;
  o.graphicsHardware = true;
  o.currentDirectory = scratchFolder();
  o.threads = threads;
  return o;
}

std::string screenText(const dos::Console& console) {
  std::string s;
  for (int row = 1; row <= 25; ++row) {
    s += console.rowText(row);
    s += '\n';
  }
  return s;
}

}  // namespace

const std::string& scratchFolder() {
  static const ScratchFolder folder;
  return folder.path;
}

void writeScratchFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(fs::path(scratchFolder()) / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

FuzzMachine::FuzzMachine(unsigned threads) : machine(fuzzOptions(threads), host) {}

FuzzKestrel::FuzzKestrel(std::string scriptText, unsigned threads) : m(threads) {
  script.openText(std::move(scriptText));
}

void readInSmallChunks(dos::Machine& machine, std::uint8_t choice) {
  static constexpr std::size_t kSmallest[4] = {16, 48, 128, 400};
  dos::ChunkLimits& l = machine.chunkLimits;
  l.parallelFrom = 0;
  // Bits 0 and 1 choose the size and bit 2 the meeting distance: choice 6 gives chunks of 128 to
  // 256 and a distance of 32.
  l.smallestChunk = kSmallest[choice & 3];
  l.largestChunk = 2 * l.smallestChunk;
  l.meetWithin = choice & 4 ? 32 : 4096;  // short: guessed walks give up and are walked again
  l.firstStretch = l.smallestChunk;
}

ScreenLog::ScreenLog(dos::Machine& m) : machine(m) {
  // The machine is given this object's address, so a log must stay where it was made while the
  // machine runs.
  machine.addObserver(this);
}

void ScreenLog::waitBegins(dos::WaitKind) {
  screens += screenText(machine.console);
}

std::string ScreenLog::withScreenNow() const {
  // Adds what was drawn after the last wait, which no wait has recorded.
  return screens + screenText(machine.console);
}

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

void require(bool holds, const char* what, const std::string& detail) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace fuzz
