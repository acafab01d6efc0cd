/*
 * Passes key bytes from the host to the program through a queue, so a key can be noticed before it
 * is taken.
 */
#include "platform/keyboard.h"

#include "platform/host.h"
#include "platform/run_time_stop.h"

namespace dos {

namespace {
[[noreturn]] void inputEnded() {
  throw RunTimeStop(1, "keyboard input has ended; the program stops here");
}
}  // namespace

Keyboard::Keyboard(Host& host, std::function<void()> waitBegins)
    : host_(host), waitBegins_(std::move(waitBegins)) {}

bool Keyboard::fill(bool block) {
  if (!pending_.empty()) return true;
  // nextKey may block, so a mere look asks it only when a key is ready.
  if (!block && !host_.keyReady()) return false;
  if (auto key = host_.nextKey()) {
    pending_.push_back(*key);
    return true;
  }
  return false;
}

std::uint8_t Keyboard::readKey() {
  if (pending_.empty()) {
    // The second code of an extended key belongs to the same key press: no new wait.
    if (!secondCodeDue_) waitBegins_();
    if (!fill(true)) inputEnded();
  }
  const std::uint8_t key = pending_.front();
  pending_.pop_front();
  // Down comes as 0, then 80: the 0 sets the flag and the 80 clears it. A second code of 0 clears
  // it too.
  secondCodeDue_ = key == 0 && !secondCodeDue_;
  return key;
}

bool Keyboard::keyPressed() {
  return fill(false);
}

void Keyboard::waitUntilKeyPressed() {
  if (!pending_.empty()) return;
  if (!secondCodeDue_) waitBegins_();
  if (!fill(true)) inputEnded();
}

bool Keyboard::takeOverRequested() {
  return host_.takeOverRequested();
}

}  // namespace dos
