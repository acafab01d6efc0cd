/*
 * Builds the devices around one host and passes waits, progress and the program's end to the
 * observers in the order they were added. The observers are held as plain pointers and not deleted
 * here, so they must outlive their use.
 */
#include "platform/machine.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace dos {

namespace {

// The CPUs this process may run on (its affinity mask, as taskset sets it); every online
// one where the mask cannot be had.
unsigned usableCpus() {
#if defined(__linux__) && defined(CPU_COUNT)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  // hardware_concurrency may return 0 when the number is unknown; at least one thread is promised.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

Machine::Machine(const MachineOptions& options, Host& host)
    : host_(host),
      threads_(options.threads ? options.threads : usableCpus()),
      processEndsWithProgram_(options.processEndsWithProgram),
      graphics(options.graphicsHardware),
      clock(options.virtualClock, host, observers_),
      keyboard(host, [this] { waitBegins(WaitKind::Keyboard); }),
      files(options.currentDirectory),
      chunkLimits(options.chunkLimits) {
  console.onBell([this] { clock.bell(); });
}

void Machine::addObserver(MachineObserver* observer) {
  observers_.push_back(observer);
}

void Machine::progress() {
  if (observers_.empty()) return;
  const auto now = std::chrono::steady_clock::now();
  // Calls within 16 ms of the last one passed on are dropped, not saved up.
  if (now - lastProgress_ < std::chrono::milliseconds(16)) return;
  lastProgress_ = now;
  for (auto* o : observers_) o->progress();
}

void Machine::waitBegins(WaitKind kind) {
  for (auto* o : observers_) o->waitBegins(kind);
}

void Machine::end(int status) {
  // The tone stops first, before observers handle the exit.
  clock.toneOff();
  waitBegins(WaitKind::Exit);
  for (auto* o : observers_) o->programEnds(status);
}

}  // namespace dos
