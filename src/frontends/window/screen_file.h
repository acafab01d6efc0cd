// PrtSc: the screen saved as a PNG file under a name that no file in the folder has yet, so
// nothing is ever overwritten.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontends::window {

struct SavedScreen {
  std::string name;   // the file's name in the folder; empty when nothing was saved
  std::string error;  // why not
};

// Writes the picture (8-bit RGB) to the first free name of the program in the folder
// (pictureFileName). The name
// is claimed by creating the file exclusively, so a file that appears meanwhile is not touched.
SavedScreen saveScreen(const std::string& folder, const std::string& program, int width, int height,
                       const std::vector<std::uint8_t>& rgb);

}  // namespace frontends::window
