// Runs a small program in-process through launch(), as its main() would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frontends/launcher.h"

namespace frontends_test {

// Takes the options without the program's name, which is put in front as argv[0]. The pointers
// lead into the strings of args, so the insertion must come before they are collected. The closing
// null is not counted in argc.
inline int launchWith(std::vector<std::string> args,
                      const std::function<int(dos::Machine&)>& program,
                      bool keysFromStdin = false) {
  args.insert(args.begin(), "kestrel");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const ProgramInfo info{.name = "kestrel",
                         .description = "a test program",
                         .keyboardFromStdinWhenHeadless = keysFromStdin,
                         .keysTitle = "Keys:"};
  return launch(static_cast<int>(args.size()), argv.data(), info, program);
}

}  // namespace frontends_test
