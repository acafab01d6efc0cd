// make_result_file PATH RECORDS: writes a result file of that many time records.
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "result_file_generator.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_result_file PATH RECORDS\n");
    return 2;
  }
  std::uint64_t records = 0;
  if (const std::string problem = result_file_generator::parseRecordCount(argv[2], records);
      !problem.empty()) {
    std::fprintf(stderr, "make_result_file: %s\n", problem.c_str());
    return 2;
  }
  // Refuse a file the disk cannot hold rather than fill it.
  const std::filesystem::path path(argv[1]);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  struct statvfs fs {};
  const std::uint64_t bytes =
      result_file_generator::kHeaderBytes + records * result_file_generator::kRecordBytes;
  if (::statvfs(folder.c_str(), &fs) == 0 &&
      bytes + (64u << 20) > std::uint64_t(fs.f_bavail) * fs.f_frsize) {
    std::fprintf(stderr, "make_result_file: %s has no room for %llu MB\n", folder.c_str(),
                 static_cast<unsigned long long>(bytes >> 20));
    return 2;
  }
  // Written under another name and renamed when complete: a failed run leaves no half file
  // and an earlier file of the name as it was.
  const std::string partial = path.string() + ".part";
  errno = 0;
  std::error_code error;
  if (!result_file_generator::writeResultFile(partial, records) ||
      (std::filesystem::rename(partial, path, error), error)) {
    const std::string reason = error   ? error.message()
                               : errno ? std::strerror(errno)
                                       : "write failed";
    std::filesystem::remove(partial, error);
    std::fprintf(stderr, "make_result_file: cannot write %s: %s\n", argv[1], reason.c_str());
    return 1;
  }
  return 0;
}
