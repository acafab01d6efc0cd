// Sixel images for terminals that show pixels, and how to learn whether the terminal does:
// the environment variable SUITE_TERMINAL_PICTURES (sixel or blocks) decides when set,
// else the terminal's answer to the primary device attributes query.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frontends/terminal_picture.h"

namespace frontends {

class TerminalHost;

enum class TerminalPictures { HalfBlocks, Sixel };

// The environment variable that overrides what the terminal says about itself.
inline constexpr const char* kTerminalPicturesVariable = "SUITE_TERMINAL_PICTURES";
// How long the terminal may take to answer the device attributes query.
inline constexpr int kDeviceAttributesTimeoutMs = 250;

// The picture as a sixel image (DCS ... ST), pixel for pixel, in the 16-colour palette.
std::string encodeSixel(const IndexedPicture& picture);

// The setting of the override variable: "sixel" or "blocks", else nullopt (ask the terminal).
std::optional<TerminalPictures> picturesFromSetting(const char* value);

// True when the parameters of a primary device attributes answer (ESC [ ? params c), such as
// "62;4;22", tell of a VT200-class terminal with sixel graphics (attribute 4).
bool attributesHaveSixel(std::string_view params);

// The override when set; else, when inFd and outFd are both a terminal, its answer (read
// through host, which keeps any key typed meanwhile); half-blocks when unsure.
TerminalPictures chooseTerminalPictures(TerminalHost& host, int inFd, int outFd);

}  // namespace frontends
