// The slide viewer's files: any bytes as a slide bitmap (drawn twice, at the origin and off
// the right edge) and as a caption text. A slide may only stop with 100 (it ends early); a
// caption that opened never stops.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "viewer/slide_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::writeScratchFile("P11", bytes);
  fuzz::writeScratchFile("TT1", bytes);
  fuzz::FuzzMachine m;
  std::int16_t driver = 0, mode = 0;
  m.machine.graphics.InitGraph(driver, mode, "");
  SlideGeometry geometry;
  for (const int x : {0, 600}) {
    try {
      drawSlide(m.machine, "P11", x, 10, 15, 1, geometry);
      if (size >= 2)
        fuzz::require(geometry.maxColumn == (data[0] | data[1] << 8), "maxColumn read");
    } catch (const dos::RunTimeStop& stop) {
      fuzz::require(stop.code() == 100, "a slide stops only with 100");
    }
  }
  m.machine.graphics.SetTextStyle(dos::DefaultFont, dos::HorizDir, 2);
  drawCaption(m.machine, "TT1", 8);
  return 0;
}
