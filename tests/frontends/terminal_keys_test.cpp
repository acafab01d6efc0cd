#include "frontends/terminal_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

std::string keysOf(std::string_view bytes, bool thenTimeout = true) {
  frontends::TerminalKeyParser parser;
  std::deque<std::uint8_t> keys;
  parser.feed(bytes, keys);
  if (thenTimeout) parser.timeout(keys);
  return std::string(keys.begin(), keys.end());
}

TEST(TerminalKeys, TerminalBytesBecomePcKeys) {
  using namespace std::string_literals;
  const struct {
    std::string bytes, keys;
  } cases[] = {
      {"\x1b[A\x1b[B\x1b[C\x1b[D", "\0H\0P\0M\0K"s},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", "\0H\0P\0M\0K"s},
      {"\x1b[1;5A", "\0H"s},  // modified arrow: the arrow
      {"\x1bOP", "\0;"s},
      {"\x1b[11~", "\0;"s},
      {"\x1b[[A", "\0;"s},  // Linux console
      {"\x1b[H\x1b[F\x1b[5~\x1b[6~\x1b[2~\x1b[3~", "\0G\0O\0I\0Q\0R\0S"s},
      {"\x1b[24~", "\0\x86"s},  // F12
      {"\r", "\r"},
      {"\n", "\r"},
      {"\r\n", "\r"},  // one Enter
      {"\r\r", "\r\r"},
      {"\x7f", "\b"},
      {"\b", "\b"},
      {"\x1b", "\x1b"},  // lone ESC after the timeout
      {"\x1b\x1b", "\x1b\x1b"},
      {"\x1bx", "\x1bx"},  // Alt+x: Esc and x
      {"aZ 9~", "aZ 9~"},
      {"\t", "\t"},
      {"Жж", "\x86\xa6"},  // code page 866
      {"Ёё№", "\xf0\xf1\xfc"},
      {"€é", ""},                         // not in the code page
      {"\xff\x80", ""},                   // not UTF-8
      {"\x1b[99~", ""},                   // unknown sequence: nothing
      {"\x1b[200~x", "x"},                // bracketed paste marker: ignored
      {std::string(1, '\0') + "a", "a"},  // Ctrl+Space would pose as an extended key
  };
  for (const auto& c : cases) EXPECT_EQ(keysOf(c.bytes), c.keys) << "bytes: " << c.bytes;
}

TEST(TerminalKeys, UnfinishedSequencesWaitForTheirRest) {
  frontends::TerminalKeyParser parser;
  std::deque<std::uint8_t> keys;
  parser.feed("a\x1b", keys);
  EXPECT_EQ(std::string(keys.begin(), keys.end()), "a");
  EXPECT_TRUE(parser.waiting());
  parser.feed("[", keys);
  EXPECT_TRUE(parser.waiting());
  parser.feed("B\xd0", keys);  // the first half of "Ж"
  EXPECT_TRUE(parser.waiting());
  parser.feed("\x96", keys);
  EXPECT_FALSE(parser.waiting());
  EXPECT_EQ(std::string(keys.begin(), keys.end()), std::string("a\0P\x86", 4));

  keys.clear();
  parser.feed("\x1b[", keys);
  parser.timeout(keys);  // the rest never came: Esc, then "["
  EXPECT_EQ(std::string(keys.begin(), keys.end()), "\x1b[");
}

}  // namespace
