#include "platform/machine.h"

namespace dos {

Machine::Machine(const MachineOptions& options, Host& host)
    : host_(host),
      graphics(options.graphicsHardware),
      clock(options.virtualClock, host, observers_),
      keyboard(host, [this] { waitBegins(WaitKind::Keyboard); }),
      files(options.currentDirectory) {
  console.onBell([this] { clock.bell(); });
}

void Machine::addObserver(MachineObserver* observer) {
  observers_.push_back(observer);
}

void Machine::waitBegins(WaitKind kind) {
  for (auto* o : observers_) o->waitBegins(kind);
}

void Machine::end(int status) {
  clock.toneOff();
  waitBegins(WaitKind::Exit);
  for (auto* o : observers_) o->programEnds(status);
}

}  // namespace dos
