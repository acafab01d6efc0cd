#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "support/test_machine.h"

namespace {

using testing_support::TempFolder;

// Runs reading operations on a text held in memory and writes what each gives, separated by
// "|". Operations: "c" readChar (its code), "sN" readString(N) (the text), "l" skipLine (no
// output), "i" readInteger, "r" readReal, "e" eof (T/F), "n" eoln (T/F), "?" ioResult,
// "#" lineNumber.
std::string run(const std::string& content, const std::string& operations) {
  dos::TextFile file;
  file.openMemory(content);
  std::string out;
  auto put = [&out](const std::string& s) {
    if (!out.empty()) out += '|';
    out += s;
  };
  for (std::size_t i = 0; i < operations.size(); ++i) {
    switch (operations[i]) {
      case 'c':
        put(std::to_string(file.readChar()));
        break;
      case 's': {
        std::size_t length = 0;
        while (i + 1 < operations.size() &&
               std::isdigit(static_cast<unsigned char>(operations[i + 1])))
          length = length * 10 + static_cast<std::size_t>(operations[++i] - '0');
        put("'" + file.readString(length) + "'");
        break;
      }
      case 'l':
        file.skipLine();
        break;
      case 'i':
        put(std::to_string(file.readInteger()));
        break;
      case 'r': {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.10g", file.readReal());
        put(buffer);
        break;
      }
      case 'e':
        put(file.eof() ? "T" : "F");
        break;
      case 'n':
        put(file.eoln() ? "T" : "F");
        break;
      case '?':
        put("io" + std::to_string(file.ioResult()));
        break;
      case '#':
        put("#" + std::to_string(file.lineNumber()));
        break;
      default:
        break;
    }
  }
  return out;
}

struct ReadCase {
  std::string content;
  const char* operations;
  const char* result;
};

TEST(TextFile, LinesAndCharacters) {
  const ReadCase cases[] = {
      // CR LF, a lone LF and a lone CR all end a line.
      {"ab\r\ncd", "s80ls80e", "'ab'|'cd'|T"},
      {"ab\ncd", "s80ls80e", "'ab'|'cd'|T"},
      {"ab\rcd", "s80ls80e", "'ab'|'cd'|T"},
      {"a\r\r\nb", "s80ls80ls80", "'a'|''|'b'"},
      {"a\n\r\nb", "lls80", "'b'"},
      // readString stops before the line end, or at its maximum.
      {"abcdef\r\nx", "s3s80s80ls1", "'abc'|'def'|''|'x'"},
      {"abc", "s0s3s3e", "''|'abc'|''|T"},
      // Single characters come as they stand, line ends too; 26 at the end.
      {"a\r\n", "cccce", "97|13|10|26|T"},
      {"", "ecs5l?", "T|26|''|io0"},
      // A character 26 ends the text: nothing after it is read.
      {"ab\x1A"
       "cd\r\n",
       "s80ecclc", "'ab'|T|26|26|26"},
      {"\x1A", "ens9", "T|T|''"},
      {"x\x1A", "ncn", "F|120|T"},
      // eoln before a line end, before 26 and at the end.
      {"a\r\n", "ncnln", "F|97|T|T"},
      // A CR LF is one line end also when a character read took its CR: the skip passes the
      // next line, as after an LF or a lone CR read so.
      {"a\r\nb\r\nc", "cclc", "97|13|99"},
      {"a\nb\nc", "cclc", "97|10|99"},
      {"a\rb\rc", "cclc", "97|13|99"},
      {"\r\nb\r\nc", "cl#c", "13|#3|99"},
      {"\r\r\nb\r\nc", "cl#c", "13|#3|98"},  // a lone CR, then a CR LF
      // skipLine does nothing at the end of the text.
      {"a", "llc", "26"},
      // Bytes above 127 are characters like any other.
      {"\xe0\x80\xff\r\n", "s80c", "'\xe0\x80\xff'|13"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(run(c.content, c.operations), c.result) << "ops " << c.operations;
}

TEST(TextFile, NumberTokens) {
  const ReadCase cases[] = {
      // Codes 0 to 32 are skipped, line ends included; the character ending a token stays.
      {" 12\t-7\r\n\r\n+3\r\nx", "iiicc", "12|-7|3|13|10"},
      {std::string("\0\x01\x1f 7", 5), "i", "7"},
      {"12\x1A", "ie?", "12|T|io0"},
      {"\x1A"
       "7",
       "ic?", "0|26|io0"},  // 26 is not skipped: the token is empty
      // "$" hexadecimal; 32 bits.
      {"$1F -$10 $ffff $FFFFFFFF", "iiii", "31|-16|65535|-1"},
      {"2147483647 -2147483648", "ii?", "2147483647|-2147483648|io0"},
      // An empty token is 0 and no error.
      {"   \r\n  ", "i?r?", "0|io0|0|io0"},
      // An integer token is at most 32 characters: the rest is the next token.
      {std::string(32, '0') + "15", "ii?", "0|15|io0"},
      // Reals with exponents and without digits on one side of the point.
      {"1e2 -2.5E-3 .5 5. +1.25e+1 007", "rrrrrr?", "100|-0.0025|0.5|5|12.5|7|io0"},
      {"0.5\r\n1e2\r\n", "rr", "0.5|100"},
      {"1e-999", "r?", "0|io0"},
      // A real token is at most 64 characters.
      {"0." + std::string(62, '0') + "12", "rr", "0|12"},
      // Read in two reals, sizes in two integers.
      {"3 4.5", "ir", "3|4.5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(run(c.content, c.operations), c.result) << "ops " << c.operations;
}

TEST(TextFile, MalformedNumbersSet106UntilIoResult) {
  const ReadCase cases[] = {
      {"12a 5", "i?i?", "0|io106|5|io0"},
      {"x 5 6", "ii?i?", "0|5|io106|6|io0"},  // the first error stays until asked
      {"1.5", "i?", "0|io106"},
      {"+", "i?", "0|io106"},
      {"-$", "i?", "0|io106"},
      {"$12G", "i?", "0|io106"},
      {"$123456789", "i?", "0|io106"},
      {"2147483648", "i?", "0|io106"},
      {"1.2.3", "r?", "0|io106"},
      {"e5", "r?", "0|io106"},
      {"1e", "r?", "0|io106"},
      {"1e+", "r?", "0|io106"},
      {"1e999", "r?", "0|io106"},
      {"nan inf", "r?r?", "0|io106|0|io106"},
      {"$10", "r?", "0|io106"},
      {"\xe0\xe0", "i?", "0|io106"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.content, c.operations), c.result) << c.content;
}

TEST(TextFile, LineNumbersCountEveryKindOfLineEnd) {
  EXPECT_EQ(run("a\r\nb\nc\rd\r\n\r\ne", "#l#l#l#l#l#l#"), "#1|#2|#3|#4|#5|#6|#6");
  EXPECT_EQ(run("a\r\nb", "cc#c#"), "97|13|#2|10|#2");  // between CR and LF: the next line
}

TEST(TextFile, ReadsAcrossTheBufferBoundary) {
  // The reader fills 256 KiB at a time: a CR LF pair, a number and a line straddle the
  // boundaries here.
  constexpr std::size_t kBuffer = 1 << 18;
  std::string content(kBuffer - 1, 'L');
  content += "\r\n";  // CR last in the first buffer
  content += std::string(2 * kBuffer - 3 - content.size(), ' ');
  content += "-1.25e+2 $7FFF\r\n";  // the real crosses the second boundary
  content += std::string(kBuffer, 'M') +
             "\r\nend\x1A"
             "junk";
  TempFolder folder;
  folder.write("big.txt", content);
  const dos::FileSystem files(folder.path().string());
  dos::TextFile file;
  ASSERT_EQ(file.open(files, "BIG.TXT"), dos::kOk);
  EXPECT_EQ(file.readString(1 << 20), std::string(kBuffer - 1, 'L'));
  EXPECT_TRUE(file.eoln());
  file.skipLine();
  EXPECT_EQ(file.lineNumber(), 2u);
  EXPECT_EQ(file.position(), kBuffer + 1);
  EXPECT_DOUBLE_EQ(file.readReal(), -125.0);
  EXPECT_EQ(file.readInteger(), 0x7FFF);
  file.skipLine();
  EXPECT_EQ(file.readString(255), std::string(255, 'M'));
  file.skipLine();
  EXPECT_EQ(file.lineNumber(), 4u);
  EXPECT_EQ(file.readString(255), "end");
  EXPECT_TRUE(file.eof());
  EXPECT_EQ(file.readChar(), 26);
  EXPECT_EQ(file.ioResult(), 0);
}

TEST(TextFile, ACrReadAsACharacterLastInTheBufferKeepsItsLf) {
  constexpr std::size_t kBuffer = 1 << 18;
  const std::string content = std::string(kBuffer - 1, 'L') + "\r\npassed over\r\nend";
  TempFolder folder;
  folder.write("cr.txt", content);
  const dos::FileSystem files(folder.path().string());
  dos::TextFile file;
  ASSERT_EQ(file.open(files, "CR.TXT"), dos::kOk);
  EXPECT_EQ(file.readString(1 << 20).size(), kBuffer - 1);
  EXPECT_EQ(file.readChar(), '\r');
  file.skipLine();
  EXPECT_EQ(file.readString(80), "end");
  EXPECT_EQ(file.lineNumber(), 3u);
}

TEST(TextFile, OpenReportsTheResultCode) {
  TempFolder folder;
  folder.write("Sub/a.txt", "7");
  const dos::FileSystem files(folder.path().string());
  dos::TextFile file;
  EXPECT_EQ(file.open(files, "sub\\nope.txt"), dos::kFileNotFound);
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.open(files, "nope\\a.txt"), dos::kPathNotFound);
  EXPECT_EQ(file.open(files, "SUB"), dos::kAccessDenied);
  // Reading a file that is not open is error 103, not a crash.
  EXPECT_EQ(file.readChar(), 26);
  EXPECT_EQ(file.ioResult(), dos::kFileNotOpen);
  ASSERT_EQ(file.open(files, "SUB\\A.TXT"), dos::kOk);
  EXPECT_EQ(file.readInteger(), 7);
  file.close();
  EXPECT_FALSE(file.isOpen());
}

}  // namespace
