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
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

dos::MachineOptions fuzzOptions() {
  dos::MachineOptions o;
  o.virtualClock = true;
  o.graphicsHardware = true;
  o.currentDirectory = scratchFolder();
  return o;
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

FuzzMachine::FuzzMachine() : machine(fuzzOptions(), host) {}

FuzzKestrel::FuzzKestrel(std::string scriptText) {
  script.openText(std::move(scriptText));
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
