/*
 * Writes a 16-colour picture as a sixel string and settles which kind of picture output a terminal
 * gets. The encoder goes down the picture in bands of six rows and overlays one pass for each
 * colour found in a band. The choice runs from the environment setting, through a guess at block
 * glyphs from the terminal's name, to the terminal's own answer, where a sixel attribute wins over
 * the guess.
 */
#include "frontends/terminal_sixel.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "frontends/terminal_host.h"
#include "platform/graphics.h"

namespace frontends {

namespace {

// One run of a sixel character: repeated with "!" once that is shorter.
void appendRun(std::string& out, char sixel, int length) {
  // Three repeats cost the same either way ("!3~" and "~~~"); from four on the counted form is
  // shorter.
  if (length > 3) {
    out += '!';
    out += std::to_string(length);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(length), sixel);
  }
}

int percent(std::uint32_t level) {
  // Adding 127 rounds to the nearest: level 170 gives 17127 / 255 = 67, where plain division would
  // give 66.
  return static_cast<int>((level * 100 + 127) / 255);
}

}  // namespace

std::string encodeSixel(const IndexedPicture& picture) {
  const int w = picture.width, h = picture.height;
  std::string out = "\x1bPq\"1;1;" + std::to_string(w) + ";" + std::to_string(h);
  std::array<bool, 16> used{};
  for (std::uint8_t c : picture.colors) used[c & 15] = true;
  for (int c = 0; c < 16; ++c) {
    if (!used[c]) continue;
    const std::uint32_t rgb = dos::kPaletteRgb[c];
    out += "#" + std::to_string(c) + ";2;" + std::to_string(percent((rgb >> 16) & 255)) + ";" +
           std::to_string(percent((rgb >> 8) & 255)) + ";" + std::to_string(percent(rgb & 255));
  }
  std::string line(static_cast<std::size_t>(w), '?');
  for (int top = 0; top < h; top += 6) {
    if (top > 0) out += '-';
    // The last band may be shorter: with 200 rows it starts at 198 and has 2.
    const int bandRows = std::min(6, h - top);
    std::array<bool, 16> inBand{};
    for (int y = top; y < top + bandRows; ++y)
      for (int x = 0; x < w; ++x) inBand[picture.at(x, y) & 15] = true;
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!inBand[c]) continue;
      int last = -1;  // the last column with a pixel of this colour
      for (int x = 0; x < w; ++x) {
        int bits = 0;
        for (int dy = 0; dy < bandRows; ++dy)
          if ((picture.at(x, top + dy) & 15) == c) bits |= 1 << dy;
        // Six rows make 0 to 63, so the characters run from '?' to '~'; pixels in the band's rows
        // 0 and 2 give 1 + 4 = 5, which is 'D'.
        line[static_cast<std::size_t>(x)] = static_cast<char>('?' + bits);
        if (bits != 0) last = x;
      }
      // '$' goes back to the left edge of the same band, so the next colour is laid over it; its
      // '?' columns leave earlier pixels alone.
      if (!first) out += '$';
      first = false;
      out += "#" + std::to_string(c);
      // Blank columns after the last pixel are left out.
      for (int x = 0; x <= last;) {
        int end = x + 1;
        while (end <= last &&
               line[static_cast<std::size_t>(end)] == line[static_cast<std::size_t>(x)])
          ++end;
        appendRun(out, line[static_cast<std::size_t>(x)], end - x);
        x = end;
      }
    }
  }
  return out + "\x1b\\";
}

std::optional<TerminalPictures> picturesFromSetting(const char* value) {
  if (value == nullptr) return std::nullopt;
  if (std::strcmp(value, "sixel") == 0) return TerminalPictures::Sixel;
  if (std::strcmp(value, "sextants") == 0) return TerminalPictures::Sextants;
  if (std::strcmp(value, "quadrants") == 0) return TerminalPictures::Quadrants;
  if (std::strcmp(value, "blocks") == 0) return TerminalPictures::HalfBlocks;
  return std::nullopt;
}

// "62;4;22" gives true at its second parameter; "1;4" gives false, as 1 is below 62.
bool attributesHaveSixel(std::string_view params) {
  int index = 0;
  int first = 0;
  while (!params.empty()) {
    const std::size_t end = params.find(';');
    const std::string_view param = params.substr(0, end);
    params = end == std::string_view::npos ? std::string_view() : params.substr(end + 1);
    int value = 0;
    for (char c : param) {
      if (c < '0' || c > '9') return false;  // not an answer of this kind
      // Capped so a long run of digits cannot overflow.
      value = std::min(value * 10 + (c - '0'), 9999);
    }
    if (index == 0) {
      first = value;
    } else if (value == 4 && first >= 62) {
      // Before the VT200 class the parameters after the first are option bits, not features.
      return true;
    }
    ++index;
  }
  return false;
}

CellGlyphs glyphsFor(TerminalPictures pictures) {
  switch (pictures) {
    case TerminalPictures::HalfBlocks:
      return CellGlyphs::Halves;
    case TerminalPictures::Sextants:
      return CellGlyphs::Sextants;
    // Quadrants and Sixel both end here.
    default:
      return CellGlyphs::Quadrants;
  }
}

TerminalPictures blocksOfTerminal(const char* term, const char* termProgram) {
  const std::string_view t = term ? term : "";
  const std::string_view program = termProgram ? termProgram : "";
  if (t == "xterm-kitty" || t.starts_with("foot") || t == "wezterm" || program == "WezTerm")
    return TerminalPictures::Sextants;
  return TerminalPictures::Quadrants;
}

TerminalPictures chooseTerminalPictures(TerminalHost& host, int inFd, int outFd) {
  if (auto chosen = picturesFromSetting(std::getenv(kTerminalPicturesVariable))) return *chosen;
  const TerminalPictures blocks =
      blocksOfTerminal(std::getenv("TERM"), std::getenv("TERM_PROGRAM"));
  // Without a terminal at both ends the query could not be shown or answered, so none is made.
  if (!::isatty(inFd) || !::isatty(outFd)) return blocks;
  const auto params = host.askDeviceAttributes(outFd, kDeviceAttributesTimeoutMs);
  return params && attributesHaveSixel(*params) ? TerminalPictures::Sixel : blocks;
}

}  // namespace frontends
