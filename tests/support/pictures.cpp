/*
 * Turns console cells, text snapshots and the graphics screen into RGB images and checks a
 * screenshot against such an image. A live console and a snapshot both become the same row-by-row
 * list of 2000 cells, which textPicture paints from the font, so either can supply the expected
 * picture. The comparison stops at the first mismatch and describes it in words, and keepPictures
 * stores the images so that a failure can be looked at.
 */
#include "support/pictures.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "frontends/png_writer.h"
#include "platform/code_page_866.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

namespace testing_support {

namespace {

// Takes lower-case digits only: f gives 15, F gives -1, which cellsOfSnapshot treats as malformed.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<Image> readPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  // Set before PNG_IMAGE_SIZE is used, since the size depends on it: libpng then converts to three
  // bytes a pixel, the layout Image::at expects.
  png.format = PNG_FORMAT_RGB;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return std::nullopt;
  return image;
}

bool writePng(const std::string& path, const Image& image) {
  return frontends::writePng(path, image.width, image.height, image.rgb);
}

std::vector<dos::Cell> cellsOf(const dos::Console& console) {
  std::vector<dos::Cell> cells;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) cells.push_back(console.cell(column, row));
  return cells;
}

std::optional<std::vector<dos::Cell>> cellsOfSnapshot(const std::string& text,
                                                      const std::string& attributes) {
  std::vector<dos::Cell> cells;
  std::size_t i = 0;
  while (i < text.size()) {
    const long ch = dos::detail::decodeUtf8(text, i);
    // Line ends are dropped wherever they stand, so only the total number of characters is
    // checked, not the length of each row.
    if (ch == '\n') continue;
    const auto byte = dos::byteOf(static_cast<char32_t>(ch));
    if (!byte) return std::nullopt;
    dos::Cell cell;
    cell.ch = *byte;
    cells.push_back(cell);
  }
  std::istringstream lines(attributes);
  std::string line;
  std::size_t k = 0;
  while (std::getline(lines, line)) {
    if (line.size() != 160) return std::nullopt;
    for (std::size_t c = 0; c < 160; c += 2, ++k) {
      const int bg = hexDigit(line[c]), fg = hexDigit(line[c + 1]);
      // The background digit comes first: 1f is background 1, colour 15. Testing k before the
      // store keeps extra attribute lines from writing past the cells.
      if (k >= cells.size() || bg < 0 || fg < 0) return std::nullopt;
      cells[k].background = static_cast<std::uint8_t>(bg);
      cells[k].color = static_cast<std::uint8_t>(fg);
    }
  }
  // A full screen is 2000 cells, and k falls short of that when the attributes end early.
  if (cells.size() != 80 * 25 || k != cells.size()) return std::nullopt;
  return cells;
}

Image textPicture(const std::vector<dos::Cell>& cells) {
  Image image{640, 400, std::vector<std::uint8_t>(640 * 400 * 3)};
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      const dos::Cell& c = cells[static_cast<std::size_t>(y / 16) * 80 + x / 8];
      const bool ink = dos::kFont8x16[c.ch][y % 16] & (0x80 >> (x % 8));
      const std::uint32_t rgb = ink ? dos::kPaletteRgb[c.color] : dos::kPaletteRgb[c.background];
      std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * 640 + x) * 3];
      p[0] = static_cast<std::uint8_t>(rgb >> 16);
      p[1] = static_cast<std::uint8_t>(rgb >> 8);
      p[2] = static_cast<std::uint8_t>(rgb);
    }
  return image;
}

Image graphicsPicture(const dos::Graphics& graphics) {
  return {graphics.width(), graphics.height(), graphics.visibleRgb()};
}

std::string difference(const Image& shown, const Image& expected, Frame f, int windowWidth,
                       int windowHeight) {
  char line[200];
  // The size is settled first because the lookups below index shown by window coordinates; the
  // frame must lie inside the window.
  if (shown.width != windowWidth || shown.height != windowHeight) {
    std::snprintf(line, sizeof line, "window is %d x %d, not %d x %d", shown.width, shown.height,
                  windowWidth, windowHeight);
    return line;
  }
  for (int sy = 0; sy < expected.height; ++sy)
    for (int sx = 0; sx < expected.width; ++sx) {
      // The cast rounds down to a window pixel: with 400 rows shown over 480 from f.y = 0, row 3
      // is looked up at 3.5 * 1.2 = 4.2, so in window row 4.
      const int wx = f.x + static_cast<int>((sx + 0.5) * f.width / expected.width);
      const int wy = f.y + static_cast<int>((sy + 0.5) * f.height / expected.height);
      if (shown.at(wx, wy) != expected.at(sx, sy)) {
        std::snprintf(line, sizeof line, "picture pixel (%d, %d) shows %06X at (%d, %d), not %06X",
                      sx, sy, shown.at(wx, wy), wx, wy, expected.at(sx, sy));
        return line;
      }
    }
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      const bool inside = x >= f.x && x < f.x + f.width && y >= f.y && y < f.y + f.height;
      if (!inside && shown.at(x, y) != 0) {
        std::snprintf(line, sizeof line, "border pixel (%d, %d) is %06X, not black", x, y,
                      shown.at(x, y));
        return line;
      }
    }
  return {};
}

std::string keepPictures(const std::string& name, const std::optional<Image>& shown,
                         const Image& expected) {
  const char* dir = std::getenv("SUITE_BUILD_DIR");
  const std::string base =
      (std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) / name)
          .string();
  // Without a screenshot only the expected picture is written.
  if (shown) writePng(base + "-ACTUAL.png", *shown);
  writePng(base + "-EXPECTED.png", expected);
  return base + "-*.png";
}

}  // namespace testing_support
