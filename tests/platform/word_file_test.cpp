/*
 * Checks that a word reader yields little-endian 16-bit values from memory and disk, and that
 * failed reads return 0 and leave an error for ioResult to collect.
 */
#include "platform/word_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_path.h"
#include "support/test_machine.h"

namespace {

using testing_support::TempFolder;

TEST(WordFile, LittleEndianWordsThen100PastTheEnd) {
  dos::WordFile file;
  // The explicit length keeps the zero second byte from ending the string.
  file.openMemory(std::string("\x0f\x00\x01\x02\xff\xff\x05", 7));
  EXPECT_EQ(file.readWord(), 15);
  EXPECT_EQ(file.readWord(), 0x0201);
  EXPECT_EQ(file.readWord(), 0xFFFF);
  EXPECT_EQ(file.ioResult(), 0);
  EXPECT_EQ(file.readWord(), 0);  // one byte left is no word
  EXPECT_EQ(file.readWord(), 0);
  // Asking for the result also clears it, so the next call gives 0.
  EXPECT_EQ(file.ioResult(), dos::kReadPastEnd);
  EXPECT_EQ(file.ioResult(), 0);
}

TEST(WordFile, FromDiskAcrossTheBuffer) {
  TempFolder folder;
  std::string bytes;
  // 131075 words are 262150 bytes, six past the buffer size.
  constexpr int kWords = (1 << 17) + 3;  // more than one 256 KiB buffer
  for (int i = 0; i < kWords; ++i) {
    bytes += static_cast<char>(i & 0xFF);
    bytes += static_cast<char>((i >> 8) & 0xFF);
  }
  folder.write("p11", bytes);
  const dos::FileSystem files(folder.path().string());
  dos::WordFile file;
  EXPECT_EQ(file.open(files, "P12"), dos::kFileNotFound);
  EXPECT_EQ(file.readWord(), 0);
  EXPECT_EQ(file.ioResult(), dos::kFileNotOpen);
  ASSERT_EQ(file.open(files, "P11"), dos::kOk);
  bool inOrder = true;
  // Stored words wrap at 16 bits: word 65536 reads as 0.
  for (int i = 0; i < kWords; ++i) inOrder = inOrder && file.readWord() == (i & 0xFFFF);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(file.ioResult(), 0);
  file.readWord();
  EXPECT_EQ(file.ioResult(), dos::kReadPastEnd);
}

}  // namespace
