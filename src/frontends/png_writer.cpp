#include "frontends/png_writer.h"

#include <png.h>

#include <cstdio>

namespace frontends {

namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}
void noFlush(png_structp) {}

// The caller reports the failure in its own words; libpng would print to standard error.
[[noreturn]] void quietError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) {}

// How the pixels are laid out in the rows handed to libpng.
struct Layout {
  int bitDepth;
  int colorType;
  int level;                           // zlib's compression level
  const png_color* palette = nullptr;  // for a palette picture
  int paletteSize = 0;
};

// Encodes height rows of rowBytes each, laid out as PNG keeps them. Nothing here owns memory,
// so libpng's long jump out of a failure leaves nothing behind.
bool encodeRows(int width, int height, const Layout& layout, const std::uint8_t* rows,
                std::size_t rowBytes, std::string& out) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &out, append, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 layout.bitDepth, layout.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.palette) png_set_PLTE(png, info, layout.palette, layout.paletteSize);
    png_set_compression_level(png, layout.level);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
      png_write_row(png, rows + static_cast<std::size_t>(y) * rowBytes);
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return ok;
}

}  // namespace

bool encodePng(int width, int height, const std::vector<std::uint8_t>& rgb, std::string& out) {
  out.clear();
  if (width <= 0 || height <= 0 || rgb.size() < static_cast<std::size_t>(width) * height * 3)
    return false;
  return encodeRows(width, height, {8, PNG_COLOR_TYPE_RGB, 6}, rgb.data(),
                    static_cast<std::size_t>(width) * 3, out);
}

bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgb) {
  std::string bytes;
  if (!encodePng(width, height, rgb, bytes)) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

bool encodePalettePng(int width, int height, const std::vector<std::uint8_t>& colors,
                      std::span<const std::uint32_t, 16> palette, std::string& out) {
  out.clear();
  if (width <= 0 || height <= 0 || colors.size() < static_cast<std::size_t>(width) * height)
    return false;
  png_color entries[16];
  for (int i = 0; i < 16; ++i)
    entries[i] = {static_cast<png_byte>(palette[i] >> 16), static_cast<png_byte>(palette[i] >> 8),
                  static_cast<png_byte>(palette[i])};
  // Two pixels a byte, the left one in the high half.
  const auto w = static_cast<std::size_t>(width);
  const std::size_t rowBytes = (w + 1) / 2;
  std::vector<std::uint8_t> packed(rowBytes * static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    const std::uint8_t* in = colors.data() + y * w;
    std::uint8_t* row = packed.data() + y * rowBytes;
    for (std::size_t x = 0; x < w; ++x)
      row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | (in[x] & 15) << (x % 2 ? 0 : 4));
  }
  // Level 1 packs these pictures of few colours and long runs nearly as tightly as the default.
  return encodeRows(width, height, {4, PNG_COLOR_TYPE_PALETTE, 1, entries, 16}, packed.data(),
                    rowBytes, out);
}

}  // namespace frontends
