// What the machine asks of the frontend that runs it: keys and real-time waits. Kept free of
// any frontend type so the machine never knows how it is shown.
#pragma once

#include <cstdint>
#include <optional>

namespace dos {

class Host {
 public:
  virtual ~Host() = default;
  // Blocks until the next key byte (an extended key is 0 and then its code). nullopt means
  // input has ended for good.
  virtual std::optional<std::uint8_t> nextKey() = 0;
  // True when nextKey would return at once.
  virtual bool keyReady() = 0;
  // Waits ms milliseconds of real time without spinning (a window keeps its events going).
  virtual void sleepFor(int ms);

  // The take-over: while a recorded key script plays, the person may ask for the keyboard
  // (F9 in the window, the terminal and the page). The frontend sets the request and keeps
  // it; the program reading the script asks for it and ends its script there. A host with no
  // such key never has one.
  virtual bool takeOverRequested() { return false; }
  // As sleepFor, but returns at once when a take-over is requested meanwhile (or already).
  virtual void sleepUntilTakeOver(int ms) { sleepFor(ms); }
};

// A host with no keyboard at all: its input has always ended.
class NoKeysHost : public Host {
 public:
  std::optional<std::uint8_t> nextKey() override { return std::nullopt; }
  bool keyReady() override { return false; }
};

}  // namespace dos
