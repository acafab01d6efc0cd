/*
 * Holds the display state that does not depend on where the picture is drawn. Frames are decided
 * by comparing the machine's screen mode and version with those recorded by shown(), so shown()
 * must follow each drawing or the same screen stays due. Typed bytes queue between addKeys and
 * takeKey, and during a demonstration they are kept only once the keyboard is taken.
 */
#include "frontends/display_core.h"

#include <algorithm>
#include <cstdio>

#include "platform/machine.h"

namespace frontends {

int FramePacer::msUntilNext() const {
  if (!any_) return 0;
  // Rounded up: with 0.4 ms left, rounding down would give 0 and the caller would wake before the
  // frame is due.
  const auto ms =
      std::chrono::ceil<std::chrono::milliseconds>(next() - DisplayClock::now()).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, 1 << 30));
}

DisplayCore::DisplayCore(std::string programName, bool demonstration)
    : programName_(std::move(programName)), demonstration_(demonstration) {}

bool DisplayCore::virtualClock() const {
  return machine_ && machine_->clock.virtualTime();
}

bool DisplayCore::contentChanged() const {
  if (!machine_) return false;
  const bool graphics = machine_->graphics.active();
  const std::uint64_t version =
      graphics ? machine_->graphics.version() : machine_->console.version();
  // The two screens count versions separately, so a change of mode counts as a change even when
  // the numbers happen to match.
  return !shownAny_ || graphics != shownGraphics_ || version != shownVersion_;
}

void DisplayCore::shown() {
  if (!machine_) return;
  shownAny_ = true;
  shownGraphics_ = machine_->graphics.active();
  shownVersion_ = shownGraphics_ ? machine_->graphics.version() : machine_->console.version();
  pacer_.shown();
}

void DisplayCore::delayBegins(int ms) {
  delayStart_ = DisplayClock::now();
  delayMs_ = ms;
}

DisplayClock::time_point DisplayCore::sleepEnd(int ms) {
  // After delayBegins(50), 10 ms of presenting leave 40 ms to sleep. A sleep of another length is
  // not that delay and counts from now.
  const DisplayClock::time_point start = delayMs_ == ms ? delayStart_ : DisplayClock::now();
  // The recorded start serves one sleep only; a later one of equal length must not end in the
  // past.
  delayMs_ = -1;
  return start + std::chrono::milliseconds(std::max(ms, 0));
}

void DisplayCore::addKeys(std::string_view bytes) {
  // While kestrel's script plays, and after the end, the keyboard is not read: keys pressed
  // then are not kept for later.
  if (ended_ || (demonstration_ && !keyboardTaken_)) return;
  for (const char b : bytes)
    if (keys_.size() < kMostPendingKeys) keys_.push_back(static_cast<std::uint8_t>(b));
}

std::optional<std::uint8_t> DisplayCore::takeKey() {
  if (keys_.empty()) return std::nullopt;
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void DisplayCore::end() {
  ended_ = true;
  keys_.clear();
}

bool DisplayCore::takeKeyboard() {
  if (keyboardTaken_) return false;
  keyboardTaken_ = true;
  return true;
}

bool DisplayCore::takeOverKey(std::string_view keys) {
  // Built from a character list because the key's first byte is 0, which would end a C string.
  static const std::string kF9{'\0', static_cast<char>(dos::keys::kF9)};
  return keys == kF9 && requestTakeOver();
}

bool DisplayCore::requestTakeOver() {
  if (ended_ || !demonstration_ || keyboardTaken_) return false;
  takeOverRequested_ = true;
  keyboardTaken_ = true;
  return true;
}

std::string DisplayCore::title() const {
  std::string t = programName_;
  if (demonstration_ && !keyboardTaken_) t += " - demonstration - F9 takes the keyboard";
  return t;
}

void DisplayCore::drawScreen(Picture& picture) const {
  if (!machine_) return;
  if (machine_->graphics.active()) {
    drawGraphicsScreen(machine_->graphics, picture);
  } else {
    drawTextScreen(machine_->console, picture);
  }
}

std::string pictureFileName(const std::string& program, int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", number);
  return program + "-" + digits + ".png";
}

}  // namespace frontends
