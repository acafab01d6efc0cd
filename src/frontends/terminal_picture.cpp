#include "frontends/terminal_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/code_page_866.h"
#include "platform/graphics.h"

namespace frontends {

namespace {

// The piece [begin, end) of n old pixels that new pixel i of count stands for: never empty,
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

// Pixels that belong to a line or a letter rather than to a halftone: a neighbour of their own
// colour across or down, or one or two along a diagonal (a halftone's dots have none across or
// down, and four along the diagonals in a checkerboard).
std::vector<std::uint8_t> linePixels(const IndexedPicture& p) {
  const int w = p.width, h = p.height;
  std::vector<std::uint8_t> line(p.colors.size(), 0);
  const std::uint8_t* colors = p.colors.data();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = colors + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    const std::uint8_t* up = y > 0 ? row - w : nullptr;
    const std::uint8_t* down = y + 1 < h ? row + w : nullptr;
    std::uint8_t* out = line.data() + (row - colors);
    for (int x = 0; x < w; ++x) {
      const std::uint8_t c = row[x];
      const bool left = x > 0, right = x + 1 < w;
      if ((left && row[x - 1] == c) || (right && row[x + 1] == c) || (up && up[x] == c) ||
          (down && down[x] == c)) {
        out[x] = 1;
        continue;
      }
      int diagonal = 0;
      if (up) diagonal += (left && up[x - 1] == c) + (right && up[x + 1] == c);
      if (down) diagonal += (left && down[x - 1] == c) + (right && down[x + 1] == c);
      out[x] = diagonal == 1 || diagonal == 2 ? 1 : 0;
    }
  }
  return line;
}

// How much more a line pixel counts than the paper around it, once the paper is clearly the
// one colour of the box (from 60 % of it up to full weight at 85 %): a line one pixel thin in
// a box ten pixels tall then shows at about two thirds of its ink.
constexpr double kLineWeight = 16.0;

std::uint32_t pieceColour(const IndexedPicture& p, const std::vector<std::uint8_t>& lines, Span xs,
                          Span ys) {
  std::array<int, 16> all{}, line{};
  for (int y = ys.begin; y < ys.end; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width);
    for (int x = xs.begin; x < xs.end; ++x) {
      const std::size_t i = at + static_cast<std::size_t>(x);
      ++all[p.colors[i] & 15];
      line[p.colors[i] & 15] += lines[i];
    }
  }
  int total = 0, paper = 0;
  for (int c = 0; c < 16; ++c) {
    total += all[c];
    if (all[c] > all[paper]) paper = c;
  }
  if (total == 0) return dos::kPaletteRgb[p.background & 15];
  const double share = static_cast<double>(all[paper]) / total;
  const double emphasis = kLineWeight * std::clamp((share - 0.6) / 0.25, 0.0, 1.0);
  double r = 0, g = 0, b = 0, weights = 0;
  for (int c = 0; c < 16; ++c) {
    if (all[c] == 0) continue;
    const double w = all[c] + (c == paper ? 0.0 : emphasis * line[c]);
    const std::uint32_t rgb = dos::kPaletteRgb[c];
    r += w * ((rgb >> 16) & 255);
    g += w * ((rgb >> 8) & 255);
    b += w * (rgb & 255);
    weights += w;
  }
  const auto level = [weights](double sum) {
    return static_cast<std::uint32_t>(std::lround(sum / weights));
  };
  return level(r) << 16 | level(g) << 8 | level(b);
}

std::uint32_t meanOf(const int sum[3], int n) {
  const auto mean = [n](int v) { return static_cast<std::uint32_t>((v + n / 2) / n); };
  return mean(sum[0]) << 16 | mean(sum[1]) << 8 | mean(sum[2]);
}

// The glyph whose set pieces are the mask's bits: bit 0 the upper left piece, then across and
// down (quadrants 2 x 2, sextants 2 x 3).
char32_t glyphOf(int mask, CellGlyphs glyphs) {
  if (glyphs == CellGlyphs::Quadrants) {
    static constexpr char32_t kQuadrants[16] = {U' ', U'▘', U'▝', U'▀', U'▖', U'▌', U'▞', U'▛',
                                                U'▗', U'▚', U'▐', U'▜', U'▄', U'▙', U'▟', U'█'};
    return kQuadrants[mask & 15];
  }
  // U+1FB00 on are the sextants in the order of their masks, without the two halves.
  if (mask == 0) return U' ';
  if (mask == 63) return U'█';
  if (mask == 21) return U'▌';
  if (mask == 42) return U'▐';
  return static_cast<char32_t>(0x1FB00 + (mask - 1) - (mask > 21 ? 1 : 0) - (mask > 42 ? 1 : 0));
}

// The glyph and colours that show the pieces with the least error: each side of a split takes
// the mean of its pieces, whose squared error is the pieces' sum of squares less what the means
// explain.
BlockCell bestGlyph(const std::uint32_t* pieces, int count, CellGlyphs glyphs) {
  int channel[6][3];
  int total[3] = {0, 0, 0};
  for (int k = 0; k < count; ++k) {
    channel[k][0] = static_cast<int>((pieces[k] >> 16) & 255);
    channel[k][1] = static_cast<int>((pieces[k] >> 8) & 255);
    channel[k][2] = static_cast<int>(pieces[k] & 255);
    for (int c = 0; c < 3; ++c) total[c] += channel[k][c];
  }
  const int all = (1 << count) - 1;
  int bestMask = 0;
  double bestExplained = -1;
  // A mask and its complement are the same cell: the first piece is always behind.
  for (int mask = 0; mask < all; mask += 2) {
    int front[3] = {0, 0, 0};
    int n = 0;
    for (int k = 0; k < count; ++k) {
      if (((mask >> k) & 1) == 0) continue;
      for (int c = 0; c < 3; ++c) front[c] += channel[k][c];
      ++n;
    }
    double explained = 0;
    for (int c = 0; c < 3; ++c) {
      const double back = total[c] - front[c];
      if (n > 0) explained += static_cast<double>(front[c]) * front[c] / n;
      explained += back * back / (count - n);
    }
    if (explained > bestExplained + 1e-9) {
      bestExplained = explained;
      bestMask = mask;
    }
  }
  int front[3] = {0, 0, 0}, back[3] = {0, 0, 0};
  int n = 0;
  for (int k = 0; k < count; ++k) {
    int* side = (bestMask >> k) & 1 ? front : back;
    for (int c = 0; c < 3; ++c) side[c] += channel[k][c];
    n += (bestMask >> k) & 1;
  }
  const std::uint32_t backColour = meanOf(back, count - n);
  if (n == 0) return {backColour, backColour, glyphOf(0, glyphs)};
  const std::uint32_t frontColour = meanOf(front, n);
  // The fewer pieces in front (mostly the ink of a line on its paper).
  if (2 * n > count) return {backColour, frontColour, glyphOf(all & ~bestMask, glyphs)};
  return {frontColour, backColour, glyphOf(bestMask, glyphs)};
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
  p.colors = graphics.visibleColors();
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

std::vector<BlockCell> blockCells(const IndexedPicture& picture, int columns, int rows,
                                  CellGlyphs glyphs) {
  columns = std::max(columns, 0);
  rows = std::max(rows, 0);
  std::vector<BlockCell> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  if (picture.width <= 0 || picture.height <= 0) return cells;
  const int across = glyphs == CellGlyphs::Halves ? 1 : 2;
  const int down = glyphs == CellGlyphs::Sextants ? 3 : 2;
  const std::vector<std::uint8_t> lines = linePixels(picture);
  std::array<std::uint32_t, 6> pieces{};
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      for (int j = 0; j < down; ++j) {
        const Span ys = spanOf(row * down + j, rows * down, picture.height);
        for (int i = 0; i < across; ++i) {
          const Span xs = spanOf(column * across + i, columns * across, picture.width);
          pieces[static_cast<std::size_t>(j * across + i)] = pieceColour(picture, lines, xs, ys);
        }
      }
      BlockCell& cell = cells[static_cast<std::size_t>(row) * columns + column];
      if (glyphs == CellGlyphs::Halves) {
        cell = {pieces[0], pieces[1], U'▀'};
      } else {
        cell = bestGlyph(pieces.data(), across * down, glyphs);
      }
    }
  }
  return cells;
}

std::vector<HalfBlock> halfBlocks(const IndexedPicture& picture, int columns, int rows) {
  const std::vector<BlockCell> cells = blockCells(picture, columns, rows, CellGlyphs::Halves);
  std::vector<HalfBlock> halves(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) halves[i] = {cells[i].front, cells[i].back};
  return halves;
}

std::string renderBlockRow(const BlockCell* cells, int count, int row, int column) {
  char move[24];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", row, column);
  std::string out = move;
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::uint32_t front = kNone, back = kNone;
  for (int i = 0; i < count; ++i) {
    const BlockCell& c = cells[i];
    // A blank shows only its back colour: the front one stays as it was.
    const bool blank = c.glyph == U' ';
    const bool newFront = !blank && c.front != front;
    if (newFront || c.back != back) {
      out += "\x1b[";
      if (newFront) {
        out += "38;2;";
        appendRgb(out, c.front);
        front = c.front;
      }
      if (c.back != back) {
        if (newFront) out += ';';
        out += "48;2;";
        appendRgb(out, c.back);
        back = c.back;
      }
      out += 'm';
    }
    dos::appendUtf8(out, c.glyph);
  }
  return out;
}

std::string renderHalfBlockRow(const HalfBlock* cells, int count, int row, int column) {
  std::vector<BlockCell> blocks(static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < blocks.size(); ++i)
    blocks[i] = {cells[i].upper, cells[i].lower, U'▀'};
  return renderBlockRow(blocks.data(), count, row, column);
}

void drawTexts(std::vector<BlockCell>& cells, int columns, int rows, const IndexedPicture& picture,
               const std::vector<dos::Graphics::Text>& texts) {
  if (columns <= 0 || rows <= 0 || picture.width <= 0 || picture.height <= 0) return;
  const auto blank = [](char c) { return c == ' ' || c == '\0' || c == '\xff'; };
  for (const dos::Graphics::Text& text : texts) {
    // The blanks around a text (numbers in fields) would cover their neighbours' digits.
    const std::string& bytes = text.bytes;
    std::size_t from = 0, to = bytes.size();
    while (from < to && blank(bytes[from])) ++from;
    while (to > from && blank(bytes[to - 1])) --to;
    if (from == to) continue;
    const int length = static_cast<int>(to - from);
    const int height = 8 * text.size;
    const int x = text.x + static_cast<int>(from) * height;
    const int left = std::clamp(x, 0, picture.width - 1);
    const int right = std::clamp(x + length * height, 1, picture.width);
    const int top = std::clamp(text.y, 0, picture.height - 1);
    const int bottom = std::clamp(text.y + height, 1, picture.height);
    // The colour a person sees the text in, and the one most of the rest of its box has.
    const int ink = text.color == 0 ? picture.background : text.color;
    std::array<int, 16> counts{};
    for (int py = top; py < bottom; ++py)
      for (int px = left; px < right; ++px) ++counts[picture.at(px, py) & 15];
    counts[static_cast<std::size_t>(ink)] = 0;
    int paper = picture.background;
    for (int c = 0; c < 16; ++c)
      if (counts[static_cast<std::size_t>(c)] > counts[static_cast<std::size_t>(paper)]) paper = c;
    if (paper == ink) continue;  // a text written in the colour around it, to wipe one out
    const int row = std::clamp((text.y + height / 2) * rows / picture.height, 0, rows - 1);
    const double middle = (x + length * height / 2.0) * columns / picture.width;
    const int first = std::clamp(static_cast<int>(std::lround(middle - length / 2.0)), 0,
                                 std::max(columns - length, 0));
    for (int i = 0; i < length && first + i < columns; ++i) {
      BlockCell& cell = cells[static_cast<std::size_t>(row * columns + first + i)];
      cell.glyph =
          dos::glyphOf(static_cast<std::uint8_t>(bytes[from + static_cast<std::size_t>(i)]));
      cell.front = dos::kPaletteRgb[ink];
      cell.back = dos::kPaletteRgb[paper];
    }
  }
}

}  // namespace frontends
