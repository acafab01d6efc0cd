/*
 * Saves a picture under the lowest free number: a name is claimed by creating an empty file, which
 * is then written as a PNG, or removed if writing fails.
 */
#include "frontends/window/screen_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontends/display_core.h"
#include "frontends/png_writer.h"

namespace frontends::window {

SavedScreen saveScreen(const std::string& folder, const std::string& program, int width, int height,
                       const std::vector<std::uint8_t>& rgb) {
  constexpr int kMostNames = 1000000;
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  for (int number = 1; number <= kMostNames; ++number) {
    const std::string name = pictureFileName(program, number);
    const std::string path = prefix + name;
    // O_EXCL makes the check and the creation one step, so two savers cannot claim the same name
    // and a file already there is left alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {{}, std::string("cannot create ") + name + ": " + std::strerror(errno)};
    }
    ::close(fd);
    if (!writePng(path, width, height, rgb)) {
      ::unlink(path.c_str());
      return {{}, "cannot write " + name};
    }
    return {name, {}};
  }
  return {{}, "no free file name left"};
}

}  // namespace frontends::window
