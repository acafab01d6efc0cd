// The shell's tests: kestrel on a headless test machine, played from key script lines.
#pragma once

#include <string>

#include "support/kestrel_run.h"
#include "support/key_lines.h"

namespace shell_test {

using namespace key_lines;  // NOLINT(google-build-using-namespace): the script's words
using testing_support::KestrelRun;

// From the menu's home row 13: Down to row 7, the end entry, and Enter.
inline const std::string kEndEntry = kDown + kEnter;

}  // namespace shell_test
