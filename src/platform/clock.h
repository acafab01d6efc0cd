// The clock with its delays, and the speaker. With a virtual clock delays take no real time;
// the clock advances instead, so tests can check exact pause lengths.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace dos {

class Host;
class MachineObserver;

class Clock {
 public:
  Clock(bool virtualTime, Host& host, const std::vector<MachineObserver*>& observers);

  // Milliseconds since the machine started (virtual or real).
  std::int64_t nowMs() const;
  // Returns after ms milliseconds; never spins.
  void delay(int ms);
  // A delay that a take-over request (see Host) ends early: the pauses of a key script.
  void delayUntilTakeOver(int ms);
  // The speaker sounds at hz until toneOff; 18 Hz or less changes nothing.
  void toneOn(int hz);
  void toneOff();
  // A short beep for the console's bell code: recorded as a tone without pausing.
  void bell();
  bool virtualTime() const { return virtual_; }

 private:
  bool virtual_;
  Host& host_;
  const std::vector<MachineObserver*>& observers_;
  std::int64_t virtualMs_ = 0;
  std::chrono::steady_clock::time_point start_;
  int toneHz_ = 0;
  std::int64_t toneStart_ = 0;
};

}  // namespace dos
