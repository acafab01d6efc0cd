/*
 * Builds key script text from lines ended by CR LF: a pause, then a space and a character or #
 * code, or a bare 0 from pauseLine. Whole lines are returned, so results join with +: ext(72)
 * gives "0 #0", then "0 #72".
 */
#include "support/key_lines.h"

namespace key_lines {

std::string key(char c, int pause) {
  return std::to_string(pause) + " " + c + "\r\n";
}
std::string code(int n, int pause) {
  return std::to_string(pause) + " #" + std::to_string(n) + "\r\n";
}
std::string ext(int n) {
  return code(0) + code(n);
}
std::string pauseLine() {
  return "0\r\n";
}

std::string typed(std::string_view text) {
  std::string lines;
  for (char c : text) lines += key(c);
  return lines;
}

std::string keys(std::initializer_list<std::string_view> tokens) {
  std::string lines;
  for (std::string_view token : tokens) {
    lines += "0 ";
    lines += token;
    lines += "\r\n";
  }
  return lines;
}

std::string repeat(const std::string& lines, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += lines;
  return out;
}

}  // namespace key_lines
