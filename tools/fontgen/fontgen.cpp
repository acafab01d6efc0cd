// Reads two PSF1 console fonts (8 x 8 and 8 x 16) with Unicode tables and writes C++ tables of
// their glyphs in code page 866 order, looked up by each byte's Unicode character.
//
// Any failure is one line on standard error naming the file and the reason, and exit status 1;
// the output's folder is created when missing, and a failed run leaves no output behind.
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/code_page_866.h"

namespace {

struct Font {
  int height = 0;
  std::vector<std::uint8_t> glyphs;
  std::map<char32_t, int> glyphOfChar;
};

// Empty when read; otherwise why not.
std::string readGz(const char* path, std::vector<std::uint8_t>& out) {
  errno = 0;
  gzFile f = gzopen(path, "rb");
  if (!f) return errno ? std::strerror(errno) : "cannot open";
  std::uint8_t buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  std::string error;
  if (n < 0) {
    int code = 0;
    const char* message = gzerror(f, &code);
    error = code == Z_ERRNO ? std::strerror(errno) : message;
  }
  gzclose(f);
  return error;
}

std::string loadPsf1(const char* path, int height, Font& font) {
  std::vector<std::uint8_t> d;
  if (std::string error = readGz(path, d); !error.empty()) return error;
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) return "not a PSF1 font";
  int mode = d[2];
  font.height = d[3];
  if (font.height != height)
    return "glyphs " + std::to_string(font.height) + " rows high, not " + std::to_string(height);
  int count = (mode & 1) ? 512 : 256;
  std::size_t glyphBytes = static_cast<std::size_t>(count) * font.height;
  if (d.size() < 4 + glyphBytes) return "font cut short";
  font.glyphs.assign(d.begin() + 4, d.begin() + 4 + static_cast<long>(glyphBytes));
  if (!(mode & 2)) return "no Unicode table";  // the glyphs cannot be looked up
  std::size_t p = 4 + glyphBytes;
  for (int g = 0; g < count && p + 1 < d.size(); ++g) {
    bool inSequence = false;
    while (p + 1 < d.size()) {
      unsigned v = d[p] | (d[p + 1] << 8);
      p += 2;
      if (v == 0xFFFF) break;
      if (v == 0xFFFE) inSequence = true;
      if (!inSequence && !font.glyphOfChar.count(v)) font.glyphOfChar[v] = g;
    }
  }
  return {};
}

// Glyphs the fonts lack, drawn with their nearest neighbours.
char32_t substitute(char32_t ch) {
  switch (ch) {
    case 0x25BA:
      return 0x25B6;
    case 0x25C4:
      return 0x25C0;
    default:
      return ch;
  }
}

// The bytes the font has no glyph for, as "byte 1 (U+263A), ..."; empty when it has them all.
std::string missingGlyphs(const Font& font) {
  std::string missing;
  for (int b = 1; b < 256; ++b) {
    char32_t ch = substitute(dos::glyphOf(static_cast<std::uint8_t>(b)));
    if (ch == U' ' || font.glyphOfChar.count(ch)) continue;
    char item[32];
    std::snprintf(item, sizeof item, "%sbyte %d (U+%04X)", missing.empty() ? "" : ", ", b,
                  unsigned(ch));
    missing += item;
  }
  return missing;
}

void emit(std::FILE* out, const Font& font, const char* name) {
  std::fprintf(out, "const std::uint8_t %s[256][%d] = {\n", name, font.height);
  for (int b = 0; b < 256; ++b) {
    char32_t ch = substitute(dos::glyphOf(static_cast<std::uint8_t>(b)));
    std::vector<std::uint8_t> rows(font.height, 0);
    if (b != 0 && ch != U' ') {
      const int glyph = font.glyphOfChar.at(ch);
      for (int r = 0; r < font.height; ++r)
        rows[r] = font.glyphs[static_cast<std::size_t>(glyph) * font.height + r];
    }
    std::fprintf(out, "  {");
    for (int r = 0; r < font.height; ++r) std::fprintf(out, "%s0x%02X", r ? "," : "", rows[r]);
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n");
}

int fail(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "fontgen: %s: %s\n", file.c_str(), reason.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fontgen VGA8.psf.gz VGA16.psf.gz out.cpp\n");
    return 2;
  }
  Font f8, f16;
  const char* paths[2] = {argv[1], argv[2]};
  Font* fonts[2] = {&f8, &f16};
  const int heights[2] = {8, 16};
  for (int i = 0; i < 2; ++i) {
    if (std::string error = loadPsf1(paths[i], heights[i], *fonts[i]); !error.empty())
      return fail(paths[i], error + " (the fonts come with console-setup-linux)");
    if (std::string missing = missingGlyphs(*fonts[i]); !missing.empty())
      return fail(paths[i], "no glyph for " + missing);
  }

  const std::filesystem::path target = argv[3];
  std::error_code ec;
  if (target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return fail(target.parent_path().string(), "cannot create the folder: " + ec.message());
  }
  // Written beside the target and renamed over it, so a failed run never leaves half a file.
  const std::string tmp = target.string() + ".tmp";
  std::FILE* out = std::fopen(tmp.c_str(), "w");
  if (!out) return fail(tmp, std::strerror(errno));
  std::fprintf(out, "// Generated by tools/fontgen from Debian's console fonts. Do not edit.\n");
  std::fprintf(out, "#include \"platform/fonts.h\"\n\nnamespace dos {\n\n");
  emit(out, f8, "kFont8x8");
  emit(out, f16, "kFont8x16");
  std::fprintf(out, "\n}  // namespace dos\n");
  const bool written = !std::ferror(out);
  const int writeErrno = errno;
  if (std::fclose(out) != 0 || !written) {
    const std::string reason = std::strerror(written ? errno : writeErrno);
    std::remove(tmp.c_str());
    return fail(tmp, "cannot write: " + reason);
  }
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    std::remove(tmp.c_str());
    return fail(target.string(), "cannot replace: " + ec.message());
  }
  return 0;
}
