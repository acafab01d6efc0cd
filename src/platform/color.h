// The PC's sixteen colours, as the text screen and the graphics screen number them.
#pragma once

namespace dos {

enum Color : int {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGray,
  DarkGray,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White
};

}  // namespace dos
