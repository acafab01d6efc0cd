// DOS names: the wildcard matcher, the translation of DOS paths to host paths, the opening of
// files by DOS path and the directory search, on a small tree with names in mixed case,
// Cyrillic, control bytes and invalid UTF-8.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "platform/code_page_866.h"
#include "platform/directory_search.h"
#include "platform/dos_path.h"

namespace {

// RUN1.DAT and run1.dat differ only in case, so on a case-sensitive host one DOS name fits two
// files. The folders come first because some files go inside them.
void makeTree() {
  namespace fs = std::filesystem;
  const fs::path root = fuzz::scratchFolder();
  for (const char* dir : {"Data", "data2", "Данные", "a.b.c", ".hidden"})
    fs::create_directories(root / dir);
  for (const char* file : {"RUN1.DAT", "run1.dat", "Data/Inner.TXT", "Данные/Файл.txt", "a.b.c/x",
                           "ctl\x01name", "bad\xff\xfeutf8", "noext", ".dot"})
    fuzz::writeScratchFile(file, "x");
}

// The cast to an unsigned byte keeps characters from 0x80 up from arriving as negative numbers.
std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(dos::toLower(static_cast<std::uint8_t>(c)));
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static makes the tree once per process, at the first input; later inputs search the same
  // tree.
  static const bool made = (makeTree(), true);
  (void)made;
  FuzzedDataProvider in(data, size);
  // The pattern takes at most 100 characters and the name gets all the bytes left, so either may
  // be empty.
  const std::string pattern = in.ConsumeRandomLengthString(100);
  const std::string name = in.ConsumeRemainingBytesAsString();

  const bool match = dos::matchesWildcard(pattern, name);
  fuzz::require(dos::matchesWildcard("*.*", name), "*.* matches every name");
  fuzz::require(dos::matchesWildcard(name, name), "a name matches itself");
  fuzz::require(dos::matchesWildcard(lowered(pattern), lowered(name)) == match,
                "matching ignores case");

  // A host file name cannot contain NUL, so the round trip is asked only of names without one.
  if (name.find('\0') == std::string::npos)
    fuzz::require(dos::dosNameOf(dos::hostNameOf(name)) == name, "names survive the host");
  (void)dos::dosNameOf(name);

  const dos::FileSystem files(fuzz::scratchFolder());
  fuzz::require(!files.hostPath(name).empty(), "a host path");
  // Starting from -1 lets the check show that a failed open left no descriptor here.
  int fd = -1;
  const int result = files.openForReading(name, fd);
  fuzz::require(result == 0 ? fd >= 0 : fd == -1, "a descriptor only on success");
  fuzz::require(result == 0 || result == 2 || result == 3 || result == 4 || result == 5,
                "an open gives 0, 2, 3, 4 or 5");
  // The process runs a great many inputs, so a descriptor kept from each would exhaust the limit.
  if (fd >= 0) ::close(fd);

  dos::DirectorySearch search;
  // The attribute byte is the low byte of the input's size: 300 bytes give 44.
  int code = search.findFirst(files, pattern, static_cast<std::uint8_t>(size));
  fuzz::require(code == 0 || code == 3 || code == 5 || code == 18, "a search gives 0, 3, 5, 18");
  // Any code but 0 ends the walk, and the count stops it after 100 entries.
  for (int n = 0; code == 0 && n < 100; ++n) {
    fuzz::require(!search.entry().name.empty(), "an entry has a name");
    code = search.findNext();
  }
  return 0;
}
