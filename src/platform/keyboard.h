// The keyboard: keys come from the host; reads wait for them. An extended key is 0 and then
// its code (72 up, 80 down, 75 left, 77 right, 59 F1).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace dos {

// The PC's key codes as readKey gives them: a plain key is its character code in code page
// 866; an extended key is kExtended and then its scan code.
namespace keys {

constexpr std::uint8_t kExtended = 0;
constexpr std::uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27, kSpace = 32;
constexpr std::uint8_t kDeleteChar = 127;  // what some terminals send for Backspace

// The scan codes of the extended keys.
constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                       kF8 = 66, kF9 = 67, kF10 = 68, kF11 = 133, kF12 = 134;
constexpr std::uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                       kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;

}  // namespace keys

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
  // True once the person has asked to take the keyboard from a recorded script (Host).
  bool takeOverRequested();

 private:
  bool fill(bool block);

  Host& host_;
  std::function<void()> waitBegins_;
  std::deque<std::uint8_t> pending_;
  bool secondCodeDue_ = false;  // the last key read was the 0 of an extended key
};

}  // namespace dos
