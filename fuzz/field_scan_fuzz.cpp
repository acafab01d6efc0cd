// The field driver on any result file: header, body scan, block loading and both pictures,
// played by one thread and by several reading the file in chunks of a few lines, which must
// show the same screens and fill the same slots. The first byte picks one of four key scripts
// (page on, fill slots with captions, the character picture, leave at once) and the chunks;
// the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fields/field_state.h"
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
  const std::string& keys = kScripts[data[0] % 4];
  fuzz::FuzzKestrel one(keys, 1), several(keys, 3);
  fuzz::readInSmallChunks(several.m.machine, static_cast<std::uint8_t>(data[0] >> 2));
  fuzz::ScreenLog oneSaw(one.m.machine), severalSaw(several.m.machine);
  for (fuzz::FuzzKestrel* run : {&one, &several}) {
    run->state.display.sf = "FIELD.DAT";
    fuzz::runAllowingStop([&] { plotFields(run->kestrel, "FIELD.DAT"); });
  }
  const FieldState &a = one.state.fields, &b = several.state.fields;
  fuzz::require(a.fieldSlots == b.fieldSlots && a.fieldCaptions == b.fieldCaptions &&
                    a.fieldSlotUsed == b.fieldSlotUsed && a.timeText == b.timeText,
                "one thread and several fill the same slots");
  fuzz::require(oneSaw.withScreenNow() == severalSaw.withScreenNow(),
                "one thread and several show the same screens");
  return 0;
}
