#include "frontends/terminal_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/code_page_866.h"
#include "platform/graphics.h"

namespace frontends {

namespace {

// The part [begin, end) of n old pixels that new pixel i of count stands for: never empty,
// so a picture made larger repeats its pixels.
struct Span {
  int begin, end;
};

Span spanOf(int i, int count, int n) {
  const auto begin = static_cast<int>(static_cast<long long>(i) * n / count);
  auto end = static_cast<int>(static_cast<long long>(i + 1) * n / count);
  if (end <= begin) end = std::min(begin + 1, n);
  return {begin, end};
}

using Counts = std::array<int, 16>;

Counts countBox(const IndexedPicture& p, Span xs, Span ys) {
  Counts counts{};
  for (int y = ys.begin; y < ys.end; ++y) {
    const std::uint8_t* row = &p.colors[static_cast<std::size_t>(y) * p.width];
    for (int x = xs.begin; x < xs.end; ++x) ++counts[row[x] & 15];
  }
  return counts;
}

std::uint32_t meanInk(const Counts& counts, int background) {
  long long r = 0, g = 0, b = 0, n = 0;
  for (int c = 0; c < 16; ++c) {
    if (c == background || counts[c] == 0) continue;
    const std::uint32_t rgb = dos::kPaletteRgb[c];
    r += static_cast<long long>(counts[c]) * ((rgb >> 16) & 255);
    g += static_cast<long long>(counts[c]) * ((rgb >> 8) & 255);
    b += static_cast<long long>(counts[c]) * (rgb & 255);
    n += counts[c];
  }
  if (n == 0) return dos::kPaletteRgb[background & 15];
  const auto mean = [n](long long sum) { return static_cast<std::uint32_t>((sum + n / 2) / n); };
  return mean(r) << 16 | mean(g) << 8 | mean(b);
}

int mostInk(const Counts& counts, int background) {
  int best = background & 15;
  int bestCount = 0;
  for (int c = 0; c < 16; ++c) {
    if (c == background || counts[c] <= bestCount) continue;
    best = c;
    bestCount = counts[c];
  }
  return best;
}

void appendRgb(std::string& out, std::uint32_t rgb) {
  char text[16];
  std::snprintf(text, sizeof text, "%u;%u;%u", (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
  out += text;
}

}  // namespace

IndexedPicture pictureOf(const dos::Graphics& graphics) {
  IndexedPicture p;
  p.width = graphics.width();
  p.height = graphics.height();
  p.background = graphics.GetBkColor() & 15;
  p.colors.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
  std::size_t i = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      p.colors[i++] = static_cast<std::uint8_t>(graphics.visibleColor(x, y) & 15);
  return p;
}

PictureArea fitPicture(int width, int height, double unitAspect) {
  if (width <= 0 || height <= 0 || !(unitAspect > 0)) return {};
  int w = static_cast<int>(std::lround(height * 4.0 / (3.0 * unitAspect)));
  int h = height;
  if (w > width) {
    w = width;
    h = std::min(height, static_cast<int>(std::lround(width * 3.0 * unitAspect / 4.0)));
  }
  if (w < 1 || h < 1) return {};
  return {(width - w) / 2, 0, w, h};
}

IndexedPicture scalePicture(const IndexedPicture& picture, int width, int height) {
  if (width == picture.width && height == picture.height) return picture;
  IndexedPicture out;
  out.width = width;
  out.height = height;
  out.background = picture.background;
  out.colors.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (picture.width <= 0 || picture.height <= 0) return out;
  std::size_t i = 0;
  for (int y = 0; y < height; ++y) {
    const Span ys = spanOf(y, height, picture.height);
    for (int x = 0; x < width; ++x) {
      const Counts counts = countBox(picture, spanOf(x, width, picture.width), ys);
      out.colors[i++] = static_cast<std::uint8_t>(mostInk(counts, picture.background));
    }
  }
  return out;
}

std::vector<HalfBlock> halfBlocks(const IndexedPicture& picture, int columns, int rows) {
  std::vector<HalfBlock> cells(static_cast<std::size_t>(std::max(columns, 0)) *
                               static_cast<std::size_t>(std::max(rows, 0)));
  if (picture.width <= 0 || picture.height <= 0) return cells;
  for (int row = 0; row < rows; ++row) {
    const Span upper = spanOf(2 * row, 2 * rows, picture.height);
    const Span lower = spanOf(2 * row + 1, 2 * rows, picture.height);
    for (int column = 0; column < columns; ++column) {
      const Span xs = spanOf(column, columns, picture.width);
      HalfBlock& cell = cells[static_cast<std::size_t>(row) * columns + column];
      cell.upper = meanInk(countBox(picture, xs, upper), picture.background);
      cell.lower = meanInk(countBox(picture, xs, lower), picture.background);
    }
  }
  return cells;
}

std::string renderHalfBlockRow(const HalfBlock* cells, int count, int row, int column) {
  char move[24];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", row, column);
  std::string out = move;
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::uint32_t front = kNone, back = kNone;
  for (int i = 0; i < count; ++i) {
    const HalfBlock& c = cells[i];
    if (c.upper != front || c.lower != back) {
      out += "\x1b[";
      if (c.upper != front) {
        out += "38;2;";
        appendRgb(out, c.upper);
      }
      if (c.lower != back) {
        if (c.upper != front) out += ';';
        out += "48;2;";
        appendRgb(out, c.lower);
      }
      out += 'm';
      front = c.upper;
      back = c.lower;
    }
    dos::appendUtf8(out, U'▀');
  }
  return out;
}

}  // namespace frontends
