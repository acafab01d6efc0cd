// The web build makes no PNG files: there is no libpng for the browser, and its pictures are
// saved by the page (see WebPage::savePicture). Snapshots, which would need them, are not
// offered there.
#include "frontends/png_writer.h"

namespace frontends {

bool encodePng(int, int, const std::vector<std::uint8_t>&, std::string&) {
  return false;
}

bool writePng(const std::string&, int, int, const std::vector<std::uint8_t>&) {
  return false;
}

bool encodePalettePng(int, int, const std::vector<std::uint8_t>&,
                      std::span<const std::uint32_t, 16>, std::string&) {
  return false;
}

}  // namespace frontends
