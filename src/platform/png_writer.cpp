/*
 * Writes tightly packed 8-bit RGB rows, top row first, as a PNG; returns false on failure.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cstdio>

namespace dos {

bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgb) {
  if (rgb.size() < static_cast<std::size_t>(width) * height * 3) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  // libpng's default error handler jumps back here with a nonzero value, so a failed write reaches
  // the else branch and the cleanup below.
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
      png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * width * 3);
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // fclose runs first, so the file is closed even when ok is false, and a failed last flush
  // counts.
  return std::fclose(f) == 0 && ok;
}

}  // namespace dos
