/*
 * Waits out the whole time, resuming with what remains after a signal.
 */
#include "platform/host.h"

#include <cerrno>
#include <ctime>

namespace dos {

void Host::sleepFor(int ms) {
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace dos
