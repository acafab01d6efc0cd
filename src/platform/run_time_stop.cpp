/*
 * Builds and throws the stops, whose what() text is either the numbered error line or a given
 * explanation. For a failed open, the DOS code alone decides when the file is missing; on a denial
 * the host is asked again for the cause.
 */
#include "platform/run_time_stop.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/dos_path.h"

namespace dos {

namespace {
std::string runtimeErrorLine(int code) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Runtime error %03d", code);
  return buf;
}
}  // namespace

RunTimeStop::RunTimeStop(int code)
    : std::runtime_error(runtimeErrorLine(code)), code_(code), runtimeError_(true) {}

RunTimeStop::RunTimeStop(int status, const std::string& explanation)
    : std::runtime_error(explanation), code_(status), runtimeError_(false) {}

RunTimeStop::RunTimeStop(int code, UnusableFile file)
    : std::runtime_error(runtimeErrorLine(code)),
      code_(code),
      runtimeError_(true),
      unusable_(std::move(file)) {}

void runTimeStop(int code) {
  throw RunTimeStop(code);
}

void runTimeStopOpening(int code, const FileSystem& files, std::string_view dosPath) {
  using Problem = RunTimeStop::UnusableFile::Problem;
  Problem problem = Problem::Missing;
  if (code == kAccessDenied) {
    // The open says only "denied": what stands there tells a person why.
    struct stat st {};
    const std::string path = files.hostPath(dosPath);
    // Without a stat result no cause can be named, so the stop carries the code alone.
    if (::stat(path.c_str(), &st) != 0) runTimeStop(code);
    problem = S_ISDIR(st.st_mode)    ? Problem::Folder
              : !S_ISREG(st.st_mode) ? Problem::NotRegular
                                     : Problem::NotReadable;
  } else if (code != kFileNotFound && code != kPathNotFound) {
    runTimeStop(code);
  }
  // Either separator ends the folder part, which keeps it: "DATA\A.TXT" splits into "DATA\" and
  // "A.TXT". With no separator the folder is empty and the whole path is the name.
  const std::size_t slash = dosPath.find_last_of("\\/");
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : dosPath.substr(0, slash + 1);
  const std::string_view name =
      slash == std::string_view::npos ? dosPath : dosPath.substr(slash + 1);
  throw RunTimeStop(code, {hostNameOf(name), files.absoluteHostPath(folder), problem});
}

}  // namespace dos
