// The whole of kestrel played from any key script, in a folder with a small result file with
// field blocks, a text file and a subfolder. It must end (a stop at the latest when the
// script runs out) and leave every file as it was.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "shell/run_kestrel.h"

namespace {

const char* const kResultFile =
    "FUZZ RUN            7\r\n 3 2\r\n 1000.0 0.0 0.71 1.0\r\n 1.0 0.5 0.00125\r\n"
    " 0.0001 0.001 1.5\r\n 0.0 0.0\r\n 0.0 0.0 1.0 1.0 0.5 0.5 0.0 0.0\r\n"
    "T= 0.25 step 1\r\n passed over\r\n"
    "1 PSI               0.5 1 2 -0.5 3 4 0.1\r\n3 T                 1.0 1 2 0.0 3 4 0.5\r\n"
    "\r\nM1 field\r\n -1000 0 1000\r\n 500 -500 0\r\nafter\r\n"
    "T= 0.5 step 2\r\n passed over\r\n\r\nM3 field\r\n 0 500 1000\r\n 1000 500 0\r\nafter\r\n";

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFixtures() {
  fuzz::writeScratchFile("RUN1.DAT", kResultFile);
  fuzz::writeScratchFile("notes.txt", "first line\r\nsecond line\r\n\x1a after the end");
  std::filesystem::create_directories(fuzz::scratchFolder() + "/sub");
  fuzz::writeScratchFile("sub/RUN2.DAT", kResultFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool written = (writeFixtures(), true);
  (void)written;
  fuzz::FuzzKestrel run(std::string(reinterpret_cast<const char*>(data), size));
  run.state.display.sf = "RUN1.DAT";
  fuzz::runAllowingStop([&] { runKestrel(run.kestrel); });
  fuzz::require(slurp(fuzz::scratchFolder() + "/RUN1.DAT") == kResultFile, "input file unchanged");
  return 0;
}
