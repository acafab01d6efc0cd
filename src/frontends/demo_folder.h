// The demonstration folder, found from the running program: `--demo` plays it wherever the
// user starts the program, installed (bin/ beside share/kestrel/demo) or in its build tree
// (which mirrors that layout with a link to demo/).
#pragma once

#include <string>

namespace frontends {

struct DemoFolder {
  std::string path;   // absolute; empty when not found
  std::string error;  // why not, naming the place looked at
};

// The folder `relative` from the folder that holds `executable`.
DemoFolder findDemoFolder(const std::string& executable, const std::string& relative);
// The same for this process's executable and the installed layout (SUITE_DEMO_FROM_BIN).
DemoFolder findDemoFolder();

// Where the window saves its PrtSc pictures when the program's own folder is not the user's:
// the working folder when it can be written, else the home folder.
std::string userPictureFolder();

}  // namespace frontends
