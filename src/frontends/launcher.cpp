#include "frontends/launcher.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/machine.h"
#include "platform/run_time_stop.h"

namespace {

// TODO(frontends): options, snapshots, terminal.
class StdinHost : public dos::Host {
 public:
  std::optional<std::uint8_t> nextKey() override {
    unsigned char c;
    if (::read(0, &c, 1) == 1) return c;
    return std::nullopt;
  }
  bool keyReady() override { return true; }
};

}  // namespace

int launch(int argc, char** argv, const ProgramInfo& info,
           const std::function<int(dos::Machine&)>& program) {
  dos::MachineOptions options;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--fast")) options.virtualClock = true;
    if (!std::strcmp(argv[i], "--no-graphics")) options.graphicsHardware = false;
  }
  StdinHost stdinHost;
  dos::NoKeysHost noKeys;
  dos::Host& host = info.keyboardFromStdinWhenHeadless ? static_cast<dos::Host&>(stdinHost)
                                                       : static_cast<dos::Host&>(noKeys);
  dos::Machine machine(options, host);
  int status = 0;
  try {
    status = program(machine);
  } catch (const dos::RunTimeStop& stop) {
    status = stop.code();
    std::fprintf(stderr, "%s\n", stop.line().c_str());
  }
  machine.end(status);
  return status;
}
