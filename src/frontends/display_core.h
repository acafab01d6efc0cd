// What every display of a machine does the same, whatever it draws on (a window, a browser
// page, a terminal): frames paced to the screen's changes, the keys typed ahead, the title
// while a demonstration plays, and the screen as a picture to save. A new display starts here:
// it keeps a DisplayCore, feeds addKeys() from its keyboard, asks presentDue() at waits and
// delays, draws drawScreen() its own way, and calls shown() once it did.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/screen_picture.h"

namespace dos {
class Machine;
}

namespace frontends {

using DisplayClock = std::chrono::steady_clock;

// About 60 frames a second: a display presents at waits and delays, never per write.
constexpr auto kFrameInterval = std::chrono::microseconds(1000000 / 60);

// Frames at most one an interval.
class FramePacer {
 public:
  explicit FramePacer(DisplayClock::duration interval = kFrameInterval) : interval_(interval) {}
  void setInterval(DisplayClock::duration interval) { interval_ = interval; }
  DisplayClock::duration interval() const { return interval_; }
  // A frame may be shown now: none was yet, or an interval has passed since the last.
  bool due(DisplayClock::time_point now = DisplayClock::now()) const {
    return !any_ || now - last_ >= interval_;
  }
  void shown(DisplayClock::time_point now = DisplayClock::now()) {
    last_ = now;
    any_ = true;
  }
  // When the next frame is due.
  DisplayClock::time_point next() const { return last_ + interval_; }
  // Milliseconds until then, 0 when it is due.
  int msUntilNext() const;

 private:
  DisplayClock::duration interval_;
  DisplayClock::time_point last_{};
  bool any_ = false;
};

class DisplayCore {
 public:
  // Keys typed ahead and not yet read; the PC's buffer held fifteen.
  static constexpr std::size_t kMostPendingKeys = 64;

  DisplayCore(std::string programName, bool demonstration);

  // The machine shown from now on.
  void attach(dos::Machine& machine) { machine_ = &machine; }
  dos::Machine* machine() const { return machine_; }
  // The machine runs on the virtual clock: nobody watches the pace, and tones make no sound.
  bool virtualClock() const;
  const std::string& programName() const { return programName_; }

  // Frames: the screen differs from the one shown last (or none was shown yet).
  bool contentChanged() const;
  // Something to show now: it changed and, when paced, its frame is due.
  bool presentDue(bool paced) const {
    return machine_ && contentChanged() && (!paced || pacer_.due());
  }
  // The screen as it is now has been shown.
  void shown();
  FramePacer& pacer() { return pacer_; }
  const FramePacer& pacer() const { return pacer_; }

  // The machine's delay that began last (delayBegins), which the host's sleepFor then carries
  // out from its start, so the time spent presenting is part of it.
  void delayBegins(int ms);
  // When a sleep of ms that starts now ends.
  DisplayClock::time_point sleepEnd(int ms);

  // The keys typed: kept in order, at most kMostPendingKeys, and dropped while a
  // demonstration plays (the keyboard is not read then) and after the end.
  void addKeys(std::string_view bytes);
  bool hasKey() const { return !keys_.empty(); }
  std::optional<std::uint8_t> takeKey();
  // The program has ended: keys pressed from now on are not kept.
  void end();
  bool ended() const { return ended_; }

  // The program reads the keyboard (kestrel: its script is used up). True the first time,
  // when the title changes.
  bool takeKeyboard();
  bool keyboardTaken() const { return keyboardTaken_; }
  // F9 while a demonstration plays asks the program to end its script now and takes the
  // keyboard (requestTakeOver), and the key itself is not passed on; true when it did so.
  bool takeOverKey(std::string_view keys);
  // The take-over asked for some other way (a page's button); false when no demonstration
  // plays.
  bool requestTakeOver();
  bool takeOverRequested() const { return takeOverRequested_; }
  // "kestrel - demonstration - F9 takes the keyboard" until the keyboard is taken, then
  // "kestrel".
  std::string title() const;

  // The screen as the machine holds it: the text screen 640 x 400, the graphics screen
  // 640 x 480.
  void drawScreen(Picture& picture) const;

 private:
  std::string programName_;
  bool demonstration_;
  dos::Machine* machine_ = nullptr;
  FramePacer pacer_;
  bool shownAny_ = false;
  bool shownGraphics_ = false;
  std::uint64_t shownVersion_ = 0;
  DisplayClock::time_point delayStart_{};
  int delayMs_ = -1;
  std::deque<std::uint8_t> keys_;
  bool keyboardTaken_ = false;
  bool takeOverRequested_ = false;
  bool ended_ = false;
};

// "kestrel-0001.png" for number 1; more digits once four are not enough.
std::string pictureFileName(const std::string& program, int number);

}  // namespace frontends
