/*
 * Builds key script text from lines that start with 0 and end in CRLF; ext(72) gives two of them,
 * "0 #0" and "0 #72", so it takes two reads.
 */
#include "shell/shell_run.h"

namespace shell_test {

std::string key(char c) {
  return std::string("0 ") + c + "\r\n";
}
std::string code(int n) {
  return "0 #" + std::to_string(n) + "\r\n";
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

std::string repeat(const std::string& lines, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += lines;
  return out;
}

}  // namespace shell_test
