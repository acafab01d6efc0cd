// A field block of the result file: its quantity, the scaling of its stored integers, the
// reading into the visit's grid with the echo of the integers, and the block screen.
#pragma once

#include <cstdint>
#include <string_view>

struct FieldVisit;

// The name shown on the block screen; empty for a code outside 1..7 (no name line).
std::string_view quantityName(std::uint8_t code);
// The letter of default captions: "Ф" for the stream function, the code itself when unknown.
std::uint8_t quantityLetter(std::uint8_t code);
// Temperature and concentration hold 0..1000, the signed quantities -1000..1000: both to 0..1.
double scaleFieldValue(std::uint8_t code, std::int32_t n);

// Clears the screen and reads MM rows of NN integers into readGrid, echoing each. False when
// a number does not parse (reported already).
bool readFieldBlock(FieldVisit& visit);
// TAU, the six summary values and the quantity's name, under the echoed rows.
void showBlockScreen(FieldVisit& visit);

// True when the reads since the last check went well; otherwise reports the number that does
// not parse (file and line) with one wait, or, for a number cut off at the very end of the
// file (still being written), sets the visit's cutOff and reports nothing.
bool fieldReadOk(FieldVisit& visit);
