// The character picture of the four slots on the text screen: block and shade characters,
// one cell per sample, for a screen without graphics.
#pragma once

#include <cstdint>

struct FieldGrid;
struct FieldVisit;
namespace dos {
class Console;
}

// The character of a level (10 x the value, truncated): full block for the lowest values,
// then the dark, medium and light shades, a blank for the highest and for any other level.
std::uint8_t levelCharacter(int level);
// Writes the level's character at the cursor.
void levelChar(dos::Console& console, int level);
// nx columns by ny rows of samples from cell (x0, y0) on.
void printFieldPanel(dos::Console& console, const FieldGrid& grid, int NN, int MM, double uFrom,
                     double uTo, double vFrom, double vTo, int x0, int y0, int nx, int ny);
// Clears the screen, draws the used slots and all four captions, "Press ENTER", and waits
// for Enter; the screen stays as it is.
void showPseudoFields(FieldVisit& visit);
