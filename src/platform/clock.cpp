/*
 * Keeps the machine's time and reports delays and speaker tones to the observers. Time is either a
 * counter that the delays advance or the steady clock measured from construction. A sounding tone
 * is held as a pitch and a start time, and its length is worked out when toneOff ends it.
 */
#include "platform/clock.h"

#include "platform/host.h"
#include "platform/machine_observer.h"

namespace dos {

namespace {
constexpr int kBellHz = 800;
constexpr int kBellMs = 100;
}  // namespace

Clock::Clock(bool virtualTime, Host& host, const std::vector<MachineObserver*>& observers)
    : virtual_(virtualTime),
      host_(host),
      observers_(observers),
      start_(std::chrono::steady_clock::now()) {}

std::int64_t Clock::nowMs() const {
  if (virtual_) return virtualMs_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

void Clock::delay(int ms) {
  if (ms <= 0) return;
  for (auto* o : observers_) o->delayBegins(ms);
  if (virtual_) {
    virtualMs_ += ms;
  } else {
    host_.sleepFor(ms);
  }
}

void Clock::delayUntilTakeOver(int ms) {
  if (ms <= 0 || host_.takeOverRequested()) return;
  for (auto* o : observers_) o->delayBegins(ms);
  if (virtual_) {
    virtualMs_ += ms;
  } else {
    host_.sleepUntilTakeOver(ms);
  }
}

void Clock::toneOn(int hz) {
  if (hz <= 18) return;
  // Ends the sounding tone before its pitch and start are overwritten, so observers get its real
  // length.
  if (toneHz_ != 0) toneOff();
  toneHz_ = hz;
  toneStart_ = nowMs();
  for (auto* o : observers_) o->toneOn(hz);
}

void Clock::toneOff() {
  if (toneHz_ == 0) return;
  // Read once, so every observer receives the same duration.
  const std::int64_t now = nowMs();
  for (auto* o : observers_) {
    o->toneOff();
    o->toneSounded(toneHz_, toneStart_, now - toneStart_);
  }
  toneHz_ = 0;
}

void Clock::bell() {
  for (auto* o : observers_) o->toneSounded(kBellHz, nowMs(), kBellMs);
}

}  // namespace dos
