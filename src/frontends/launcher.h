// Starts a program on the machine with the frontend the options choose, and turns its end
// (normal or a run-time stop) into the process's exit status.
#pragma once

#include <functional>
#include <string>

#include "frontends/program_info.h"

namespace dos {
class Machine;
}

int launch(int argc, char** argv, const ProgramInfo& info,
           const std::function<int(dos::Machine&, const ProgramRequest&)>& program);
// The same for a program that takes no request of its own.
int launch(int argc, char** argv, const ProgramInfo& info,
           const std::function<int(dos::Machine&)>& program);
