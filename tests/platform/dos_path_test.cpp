#include "platform/dos_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::dosText;
using testing_support::TempFolder;

std::string slurp(int fd) {
  std::string out;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  return out;
}

class DosPathTest : public ::testing::Test {
 protected:
  DosPathTest() : files(folder.path().string()) {
    folder.write("Data/Run1.DAT", "run1");
    folder.write("Data/Deep/x.txt", "deep");
    folder.write("p11", "p11");
    folder.write("AB", "upper");
    folder.write("aB", "mixed");
    folder.write("Папка/Файл.txt", "cyrillic");
    folder.write("Ёлка", "yo");
  }
  // The content of the file that a DOS path opens, or "error N".
  std::string contentOf(std::string_view dosPath) const {
    int fd = -1;
    const int result = files.openForReading(dosPath, fd);
    if (result != dos::kOk) {
      EXPECT_EQ(fd, -1);
      return "error " + std::to_string(result);
    }
    const std::string content = slurp(fd);
    ::close(fd);
    return content;
  }

  TempFolder folder;
  dos::FileSystem files;
};

TEST_F(DosPathTest, NamesAreFoundWithoutRegardToCase) {
  struct Case {
    std::string dosPath, content;
  };
  const std::string absolute = folder.path().string();
  std::string absoluteDos = absolute;
  for (char& c : absoluteDos)
    if (c == '/') c = '\\';
  const Case cases[] = {
      {"Data\\Run1.DAT", "run1"},
      {"DATA\\RUN1.dat", "run1"},
      {"data/run1.dat", "run1"},
      {"C:DATA\\RUN1.DAT", "run1"},
      {"P11", "p11"},
      {"data\\deep\\X.TXT", "deep"},
      {dosText("ПАПКА\\файл.TXT"), "cyrillic"},
      {dosText("папка\\ФАЙЛ.txt"), "cyrillic"},
      {dosText("ёлка"), "yo"},
      // The exact name wins; otherwise the first in listing order (upper case first).
      {"aB", "mixed"},
      {"AB", "upper"},
      {"ab", "upper"},
      {"Ab", "upper"},
      // "." and ".." are folders like any other.
      {"data\\.\\..\\p11", "p11"},
      {".\\DATA\\DEEP\\..\\run1.dat", "run1"},
      // A leading separator starts at the host root, with or without a drive letter.
      {absoluteDos + "\\DATA\\RUN1.DAT", "run1"},
      {"c:" + absoluteDos + "\\p11", "p11"},
      {absolute + "/data/run1.dat", "run1"},
      // A DOS path ends at a NUL byte.
      {std::string("p11\0\\x", 6), "p11"},
  };
  for (const auto& c : cases) EXPECT_EQ(contentOf(c.dosPath), c.content) << c.dosPath;
}

TEST_F(DosPathTest, HostPathSpellsNamesAsTheHostHasThem) {
  const std::string root = folder.path().string();
  EXPECT_EQ(files.hostPath("DATA\\RUN1.DAT"), root + "/Data/Run1.DAT");
  EXPECT_EQ(files.hostPath(dosText("ПАПКА\\ФАЙЛ.ТХТ")), root + "/Папка/ФАЙЛ.ТХТ");  // no such
  EXPECT_EQ(files.hostPath(dosText("папка\\файл.txt")), root + "/Папка/Файл.txt");
  EXPECT_EQ(files.hostPath("NOPE\\data"), root + "/NOPE/data");
  EXPECT_EQ(files.hostPath("data\\"), root + "/Data/");
  EXPECT_EQ(files.hostPath(""), root);
  EXPECT_EQ(files.hostPath("\\"), "/");
}

TEST_F(DosPathTest, FailedOpensGiveDosResultCodes) {
  ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
  struct Case {
    const char* dosPath;
    int result;
  };
  const Case cases[] = {
      {"missing.dat", dos::kFileNotFound},
      {"DATA\\missing.dat", dos::kFileNotFound},
      {"NOPE\\run1.dat", dos::kPathNotFound},     // a missing folder on the way
      {"DATA\\NOPE\\x.txt", dos::kPathNotFound},  // ... in the middle
      {"p11\\x.txt", dos::kPathNotFound},         // a file where a folder should be
      {"NOPE\\", dos::kPathNotFound},
      {"DATA", dos::kAccessDenied},  // a directory is not a file
      {"DATA\\", dos::kAccessDenied},
      {"", dos::kAccessDenied},
      {"pipe", dos::kAccessDenied},  // nor is a pipe (and it must not hang)
  };
  for (const auto& c : cases) {
    int fd = 99;
    EXPECT_EQ(files.openForReading(c.dosPath, fd), c.result) << c.dosPath;
    EXPECT_EQ(fd, -1) << c.dosPath;
  }
  EXPECT_FALSE(fs::exists(folder.path() / "missing.dat"));  // an open never creates a file
}

TEST_F(DosPathTest, FileWithoutReadPermissionIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: every file is readable";
  fs::permissions(folder.path() / "p11", fs::perms::none);
  int fd = 99;
  EXPECT_EQ(files.openForReading("P11", fd), dos::kAccessDenied);
  EXPECT_EQ(fd, -1);
}

TEST_F(DosPathTest, OpenedFileIsReadOnlyAndClosedOnExec) {
  int fd = -1;
  ASSERT_EQ(files.openForReading("p11", fd), dos::kOk);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_ACCMODE, O_RDONLY);
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(::write(fd, "x", 1), -1);
  ::close(fd);
  EXPECT_EQ(contentOf("p11"), "p11");
}

TEST(DosNames, HostNamesInCodePage866) {
  EXPECT_EQ(dos::dosNameOf("Файл.txt"), dosText("Файл.txt"));
  EXPECT_EQ(dos::dosNameOf("bad\xff.txt"), "bad?.txt");  // invalid UTF-8
  EXPECT_EQ(dos::dosNameOf("\xc1\x81"), "??");           // overlong form of "A"
  EXPECT_EQ(dos::dosNameOf("日本.txt"), "??.txt");       // outside the code page
  EXPECT_EQ(dos::dosNameOf("a\x01\x7f"), "a\x01\x7f");   // control bytes stay
  EXPECT_EQ(dos::hostNameOf(dosText("Файл.txt")), "Файл.txt");
  EXPECT_EQ(dos::hostNameOf("a\x01"), "a\x01");
  EXPECT_EQ(dos::dosNameOf(dos::hostNameOf("\xff\xf0\xb0")), "\xff\xf0\xb0");
}

}  // namespace
