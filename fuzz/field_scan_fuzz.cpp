// The field driver on any result file: header, body scan, block loading and both pictures.
// The first byte picks one of four key scripts (page on, fill slots with captions, the
// character picture, leave at once); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fields/plot_fields.h"
#include "fuzz_support.h"

namespace {

std::string repeat(const std::string& part, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += part;
  return s;
}

const std::string kScripts[4] = {
    repeat("0 #13\r\n", 64),
    "0 #13\r\n" + repeat("0 1\r\n0 c\r\ncaption one\r\n0 #13\r\n0 2\r\n0 #13\r\n0 #13\r\n", 8) +
        "0  \r\n" + repeat("0 #13\r\n", 8),
    "0 #13\r\n0 3\r\n0 #13\r\n0 0\r\n" + repeat("0 #13\r\n", 8),
    "0 #13\r\n0 #27\r\n",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::writeScratchFile("FIELD.DAT",
                         std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  fuzz::FuzzKestrel run(kScripts[data[0] % 4]);
  run.state.display.sf = "FIELD.DAT";
  fuzz::runAllowingStop([&] { plotFields(run.kestrel, "FIELD.DAT"); });
  return 0;
}
