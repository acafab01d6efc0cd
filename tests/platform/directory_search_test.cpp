/*
 * Runs DOS-style searches over temporary folders and compares what is found, in order, with fixed
 * lists. The comparisons of names with attributes go through a helper that turns a whole search
 * into one string: findFirst sets the first match, entry() holds the current one, and findNext
 * moves on until it reports no more files. A fixture supplies one prepared folder; the code page
 * test makes its own and also opens what it finds.
 */
#include "platform/directory_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::dosText;
using testing_support::TempFolder;

// The listing as "name:attributes" items separated by blanks, or "result N" when the search
// fails at once.
std::string listing(const dos::FileSystem& files, std::string_view pattern, std::uint8_t mask) {
  dos::DirectorySearch search;
  int result = search.findFirst(files, pattern, mask);
  if (result != dos::kOk) return "result " + std::to_string(result);
  std::string out;
  while (result == dos::kOk) {
    if (!out.empty()) out += ' ';
    // The attributes are printed in decimal as a sum of bits: 16 for a folder, 32 for a file, 2
    // more for a hidden name, so .profile shows as 34.
    out += search.entry().name + ":" + std::to_string(search.entry().attributes);
    result = search.findNext();
  }
  EXPECT_EQ(result, dos::kNoMoreFiles);
  // The end is lasting: asking again after the last match gives the same code.
  EXPECT_EQ(search.findNext(), dos::kNoMoreFiles);
  return out;
}

class DirectorySearchTest : public ::testing::Test {
 protected:
  DirectorySearchTest() : files(folder.path().string()) {
    for (const char* name : {"b.dat", "A.DAT", "c.txt", "README", ".profile", "sub/!first",
                             "sub/zz.dat", "sub/.dot/inner"})
      folder.write(name, "x");
    fs::create_directory(folder.path() / "Zed");
    // A link whose target does not exist is still listed, as a file with 32, while a link to a
    // folder is listed as a folder with 16.
    fs::create_symlink(folder.path() / "nowhere", folder.path() / "broken.dat");
    fs::create_directory_symlink(folder.path() / "Zed", folder.path() / "linkdir");
  }
  // Declared before files, which is built from its path: members are initialised in the order of
  // declaration.
  TempFolder folder;
  dos::FileSystem files;
};

TEST_F(DirectorySearchTest, MaskSelectsDirectoriesAndHiddenEntries) {
  struct Case {
    const char* pattern;
    std::uint8_t mask;
    const char* listing;
  };
  // The order ignores case, so b.dat comes before README and Zed is last. Mask 0 already gives the
  // plain files, and the Directory and Hidden bits add to them. "*" alone matches names without an
  // extension, which leaves out .profile because its dot begins one.
  const Case cases[] = {
      {"*.*", dos::AnyFile,
       ".:16 ..:16 .profile:34 A.DAT:32 b.dat:32 broken.dat:32 c.txt:32 linkdir:16 README:32 "
       "sub:16 Zed:16"},
      {"*.*", 0, "A.DAT:32 b.dat:32 broken.dat:32 c.txt:32 README:32"},
      {"*.*", dos::Directory,
       ".:16 ..:16 A.DAT:32 b.dat:32 broken.dat:32 c.txt:32 linkdir:16 README:32 sub:16 Zed:16"},
      {"*.*", dos::Hidden, ".profile:34 A.DAT:32 b.dat:32 broken.dat:32 c.txt:32 README:32"},
      {"*.*", dos::ReadOnly | dos::Archive, "A.DAT:32 b.dat:32 broken.dat:32 c.txt:32 README:32"},
      {"*.dat", dos::AnyFile, "A.DAT:32 b.dat:32 broken.dat:32"},
      {"*", dos::AnyFile, ".:16 ..:16 linkdir:16 README:32 sub:16 Zed:16"},
      {"readme", dos::AnyFile, "README:32"},
      {"Z?D", dos::AnyFile, "Zed:16"},
      {"Z?D", 0, "result 18"},
      {"*.xyz", dos::AnyFile, "result 18"},
      // Dot entries first, although "!" sorts before "."; a hidden folder is 16 + 2.
      {"SUB\\*.*", dos::AnyFile, ".:16 ..:16 !first:32 .dot:18 zz.dat:32"},
      {"SUB\\*.*", dos::Directory, ".:16 ..:16 !first:32 zz.dat:32"},  // hidden: needs both bits
      {"sub/*.dat", dos::AnyFile, "zz.dat:32"},
      {"c:sub\\*.*", 0, "!first:32 zz.dat:32"},
      {"sub\\.\\..\\*.txt", dos::AnyFile, "c.txt:32"},
      {"NOPE\\*.*", dos::AnyFile, "result 3"},
      {"README\\*.*", dos::AnyFile, "result 3"},
      {"sub\\NOPE\\*.*", dos::AnyFile, "result 3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(listing(files, c.pattern, c.mask), c.listing) << c.pattern << " mask " << +c.mask;
}

TEST_F(DirectorySearchTest, AbsoluteFolder) {
  std::string pattern = folder.path().string() + "/sub/";
  for (char& c : pattern)
    if (c == '/') c = '\\';
  EXPECT_EQ(listing(files, pattern + "*.dat", dos::AnyFile), "zz.dat:32");
}

TEST_F(DirectorySearchTest, PatternIsCutTo79Characters) {
  // 37 times ".\" and then "*.dat" make 79 characters; an 80th would change the extension.
  std::string pattern;
  for (int i = 0; i < 37; ++i) pattern += ".\\";
  pattern += "*.dat";
  ASSERT_EQ(pattern.size(), 79u);
  // Character 80, the x, is dropped and "*.dat" remains. The short pattern below keeps its x and
  // finds nothing, so the match here comes from the cut.
  EXPECT_EQ(listing(files, pattern + "x", dos::AnyFile), "A.DAT:32 b.dat:32 broken.dat:32");
  EXPECT_EQ(listing(files, "*.datx", dos::AnyFile), "result 18");
}

TEST_F(DirectorySearchTest, NamesInCodePage866AndHostNamesThatOpenTheEntry) {
  TempFolder other;
  const dos::FileSystem otherFiles(other.path().string());
  // Each file holds its own host name, so what is read back shows which entry was opened.
  for (const char* name : {"Отчёт.txt", "bad\xff.txt", "日.txt", "ctl\x01.txt", "отчёт2.txt"})
    other.write(name, name);
  dos::DirectorySearch search;
  ASSERT_EQ(search.findFirst(otherFiles, "*.txt", dos::AnyFile), dos::kOk);
  std::vector<std::pair<std::string, std::string>> seen;
  do {
    seen.emplace_back(search.entry().name, search.entry().hostName);
  } while (search.findNext() == dos::kOk);
  // Sorted by the DOS name: 日 becomes "?", which comes before the letters, though its UTF-8 bytes
  // would sort last.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"?.txt", "日.txt"},
      {"bad?.txt", "bad\xff.txt"},
      {"ctl\x01.txt", "ctl\x01.txt"},
      {dosText("Отчёт.txt"), "Отчёт.txt"},
      {dosText("отчёт2.txt"), "отчёт2.txt"},
  };
  EXPECT_EQ(seen, expected);
  // Every listed name opens its own entry again (the "?" by matching it in the listing).
  for (const auto& [name, host] : seen) {
    int fd = -1;
    EXPECT_EQ(otherFiles.openForReading(name, fd), dos::kOk) << host;
    if (fd < 0) continue;
    char buffer[64] = {};
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0)), host);
    ::close(fd);
  }
  // The capitals match both spellings, so case is ignored for Cyrillic too, Ё included.
  EXPECT_EQ(listing(otherFiles, dosText("ОТЧЁТ*.*"), 0), dosText("Отчёт.txt:32 отчёт2.txt:32"));
}

TEST(DirectorySearchEntry, NoEntryBeforeAFirstMatch) {
  dos::DirectorySearch search;
  EXPECT_EQ(search.findNext(), dos::kNoMoreFiles);
  EXPECT_EQ(search.entry().name, "");
}

}  // namespace
