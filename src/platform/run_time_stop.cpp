#include "platform/run_time_stop.h"

#include <cstdio>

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

void runTimeStop(int code) {
  throw RunTimeStop(code);
}

}  // namespace dos
