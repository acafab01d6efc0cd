// The keyboard: keys come from the host; reads wait for them. An extended key is 0 and then
// its code (72 up, 80 down, 75 left, 77 right, 59 F1).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace dos {

class Host;

class Keyboard {
 public:
  // waitBegins is told of every wait that may block (a snapshot is taken there).
  Keyboard(Host& host, std::function<void()> waitBegins);

  // Waits for a key and takes it (the second code of an extended key follows without a new
  // wait). When input has ended the program stops (a run-time stop
  // with a plain explanation), so nothing waits forever.
  std::uint8_t readKey();
  // True while a key is available; the key stays.
  bool keyPressed();
  // Waits until a key is available, without taking it.
  void waitUntilKeyPressed();

 private:
  bool fill(bool block);

  Host& host_;
  std::function<void()> waitBegins_;
  std::deque<std::uint8_t> pending_;
  bool secondCodeDue_ = false;  // the last key read was the 0 of an extended key
};

}  // namespace dos
