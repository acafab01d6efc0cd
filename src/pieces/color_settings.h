// The 14 colour settings of menus, graphs and fields, shared by kestrel and the slide viewer.
#pragma once

#include <cstdint>

struct ColorSettings {
  std::int16_t menuBackground = 1;
  std::int16_t menuText = 15;
  std::int16_t menuHighlight = 7;
  std::int16_t menuInverseBackground = 7;
  std::int16_t menuInverseText = 14;
  std::int16_t menuInverseHighlight = 8;
  std::int16_t fieldBackground = 1;
  std::int16_t fieldColdColor = 1;
  std::int16_t fieldHotColor = 15;
  std::int16_t fieldSymbolColor = 15;
  std::int16_t graphBackground = 0;
  std::int16_t graphCurveColor = 15;
  std::int16_t graphGridColor = 7;
  std::int16_t graphSymbolColor = 15;
};
