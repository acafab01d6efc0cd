// Shell commands for the tests that run programs: quoting, and a run that keeps the output.
#pragma once

#include <string>

namespace testing_support {

// The text quoted for the shell.
std::string quoted(const std::string& text);

// True when the program is found on PATH.
bool haveProgram(const std::string& name);

// Runs a shell command; its standard output, and its exit status in status (-1 when it did not
// end normally).
std::string shell(const std::string& command, int* status = nullptr);

}  // namespace testing_support
