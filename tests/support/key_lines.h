// Lines of a key script, without a pause unless one is given: the one way tests write
// kestrel's scripts.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace key_lines {

std::string key(char c, int pause = 0);    // an ordinary key, written as itself
std::string code(int n, int pause = 0);    // "#" and a code: 0, 13, 27, 59, 72, 75, 77, 80
std::string ext(int n);                    // an extended key: code 0, then code n
std::string typed(std::string_view text);  // one key line per character (no "#")
// One line per token, each as written after the pause ("a", "#13", ...).
std::string keys(std::initializer_list<std::string_view> tokens);
std::string repeat(const std::string& lines, int times);
std::string pauseLine();  // a pause line, for a wait for any key

inline const std::string kEnter = code(13), kEsc = code(27), kF1 = ext(59);
inline const std::string kUp = ext(72), kDown = ext(80), kRight = ext(77), kLeft = ext(75);

}  // namespace key_lines
