// The committed demonstration files fit the programs that show them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/text_file.h"
#include "platform/word_file.h"
#include "result_walks.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
const fs::path kDemo = testing_support::sourcePath("demo");

// Each pair fits the 640-pixel screen side by side and stays above the first caption line.
TEST(DemoData, SlidesFitTheViewerScreen) {
  for (int topic = 1; topic <= 7; ++topic)
    for (int slide = 1; slide <= 8; ++slide) {
      const auto name = "P" + std::to_string(topic) + std::to_string(slide);
      const std::string bytes = testing_support::readFile(kDemo / name);
      ASSERT_GE(bytes.size(), 4u) << name;
      dos::WordFile f;
      f.openMemory(bytes);
      const int maxColumn = f.readWord(), maxRow = f.readWord();
      const int words = maxColumn / 16 + 1;
      EXPECT_EQ(bytes.size(), 4u + 2u * words * (maxRow + 1)) << name;
      EXPECT_LE(maxColumn + 15 + 16 * words - 1, 639) << name;  // right slide's last pixel
      EXPECT_LT(1 + maxRow, 259) << name;
      int inked = 0;
      for (int k = 0; k < words * (maxRow + 1); ++k) inked += f.readWord() != 0;
      EXPECT_GT(inked, 100) << name << " is nearly empty";
    }
}

// Caption lines are drawn 16 pixels a character from y = 259, 22 apart, above the key hint.
TEST(DemoData, CaptionsFitUnderTheSlides) {
  for (int topic = 1; topic <= 7; ++topic) {
    const auto name = "TT" + std::to_string(topic);
    const std::string text = testing_support::readFile(kDemo / name);
    ASSERT_FALSE(text.empty()) << name;
    int lines = 0;
    std::size_t start = 0;
    while (start < text.size()) {
      const auto end = text.find("\r\n", start);
      ASSERT_NE(end, std::string::npos) << name << ": last line without CR LF";
      const std::string line = text.substr(start, end - start);
      EXPECT_GE(line.size(), 1u) << name;
      EXPECT_LE(line.size(), 38u) << name << ": " << line;
      for (unsigned char c : line) EXPECT_TRUE(c >= 32 && c < 127) << name << ": " << line;
      ++lines;
      start = end + 2;
    }
    EXPECT_LE(259 + 22 * (lines - 1) + 16, 459) << name;
  }
}

// Each result file has its header, a few hundred records and field blocks of all seven
// quantities at several times.
TEST(DemoData, ResultFilesHoldGraphsAndFields) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kDemo)) {
    if (entry.path().extension() != ".RES") continue;
    ++files;
    const auto name = entry.path().filename().string();
    dos::TextFile f;
    f.openMemory(testing_support::readFile(entry.path()));
    f.readString(20);
    f.readInteger();
    f.skipLine();
    const int NN = f.readInteger(), MM = f.readInteger();
    EXPECT_TRUE(NN >= 3 && NN <= 31 && MM >= 3 && MM <= 31) << name;
    for (int k = 0; k < 5; ++k) f.skipLine();
    EXPECT_EQ(f.readChar(), ' ') << name;
    f.skipLine();
    const auto records = tools_test::graphWalk(f);
    EXPECT_GE(records.size(), 200u) << name;
    EXPECT_EQ(f.ioResult(), 0) << name;

    dos::TextFile g;
    g.openMemory(testing_support::readFile(entry.path()));
    for (int k = 0; k < 6; ++k) g.skipLine();
    const auto blocks = tools_test::fieldWalk(g, NN, MM);
    EXPECT_GE(blocks.size(), 7u * 3) << name;
    for (std::size_t k = 0; k < blocks.size(); ++k) EXPECT_EQ(blocks[k].code, int(k % 7) + 1);
    EXPECT_EQ(g.ioResult(), 0) << name;
  }
  EXPECT_GE(files, 3);
}

}  // namespace
