// Sixel images for terminals that show pixels, and how to learn whether the terminal does:
// the environment variable SUITE_TERMINAL_PICTURES (sixel, sextants, quadrants or blocks)
// decides when set, else the terminal's answer to the primary device attributes query.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frontends/terminal_picture.h"

namespace frontends {

class TerminalHost;

// Block glyphs of two, four or six pieces a cell, or sixel images.
enum class TerminalPictures { HalfBlocks, Quadrants, Sextants, Sixel };

// The block glyphs drawn for pictures other than sixel ones.
CellGlyphs glyphsFor(TerminalPictures pictures);

// The environment variable that overrides what the terminal says about itself.
inline constexpr const char* kTerminalPicturesVariable = "SUITE_TERMINAL_PICTURES";
// How long the terminal may take to answer the device attributes query.
inline constexpr int kDeviceAttributesTimeoutMs = 250;

// The picture as a sixel image (DCS ... ST), pixel for pixel, in the 16-colour palette.
std::string encodeSixel(const IndexedPicture& picture);

// The setting of the override variable: "sixel", "sextants", "quadrants" or "blocks" (half
// blocks), else nullopt (ask the terminal).
std::optional<TerminalPictures> picturesFromSetting(const char* value);

// True when the parameters of a primary device attributes answer (ESC [ ? params c), such as
// "62;4;22", tell of a VT200-class terminal with sixel graphics (attribute 4).
bool attributesHaveSixel(std::string_view params);

// The block glyphs this terminal draws: sextants where it is known to (kitty, foot, WezTerm:
// TERM and TERM_PROGRAM tell), quadrants, which every font with block elements has, elsewhere.
TerminalPictures blocksOfTerminal(const char* term, const char* termProgram);

// The override when set; else, when inFd and outFd are both a terminal, its answer (read
// through host, which keeps any key typed meanwhile); block glyphs when unsure.
TerminalPictures chooseTerminalPictures(TerminalHost& host, int inFd, int outFd);

}  // namespace frontends
