#include "frontends/web/web_display.h"

#include <algorithm>
#include <cstdio>

#include "platform/machine.h"

namespace frontends::web {

namespace {

constexpr auto kFrameInterval = std::chrono::microseconds(1000000 / 60);
// keyReady is polled between a program's own delays: now and then the browser gets its turn,
// so keys can arrive at all.
constexpr auto kYieldInterval = std::chrono::milliseconds(30);
// Keys typed ahead and not yet read; the PC's buffer held fifteen.
constexpr std::size_t kMostPendingKeys = 64;
// An idle wait wakes this often, to show what changed meanwhile.
constexpr int kIdleWaitMs = 1000;

int msUntil(std::chrono::steady_clock::time_point t) {
  const auto ms =
      std::chrono::ceil<std::chrono::milliseconds>(t - std::chrono::steady_clock::now()).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, 1 << 30));
}

PageWait pageWait(dos::WaitKind kind) {
  switch (kind) {
    case dos::WaitKind::Key:
      return PageWait::Key;
    case dos::WaitKind::Pause:
      return PageWait::Pause;
    case dos::WaitKind::Keyboard:
      return PageWait::Keyboard;
    case dos::WaitKind::Exit:
      break;
  }
  return PageWait::Exit;
}

}  // namespace

void toRgba(const Picture& picture, std::vector<std::uint8_t>& rgba) {
  rgba.resize(picture.pixels.size() * 4);
  std::uint8_t* out = rgba.data();
  for (const std::uint32_t p : picture.pixels) {
    *out++ = static_cast<std::uint8_t>(p >> 16);
    *out++ = static_cast<std::uint8_t>(p >> 8);
    *out++ = static_cast<std::uint8_t>(p);
    *out++ = 255;
  }
}

WebDisplay::WebDisplay(WebPage& page, WebSettings settings)
    : page_(page), settings_(std::move(settings)) {
  updateTitle();
}

void WebDisplay::attach(dos::Machine& machine) {
  machine_ = &machine;
  present(false);
}

bool WebDisplay::virtualClock() const {
  return machine_ && machine_->clock.virtualTime();
}

std::string WebDisplay::title() const {
  std::string t = settings_.programName;
  if (settings_.demonstration && !keyboardTaken_) t += " - demonstration - F9 takes the keyboard";
  return t;
}

void WebDisplay::updateTitle() {
  const std::string t = title();
  if (t == shownTitle_) return;
  shownTitle_ = t;
  page_.setTitle(t);
}

void WebDisplay::requestTakeOver() {
  if (ended_ || !settings_.demonstration || keyboardTaken_) return;
  takeOverRequested_ = true;
  takeKeyboard();
}

bool WebDisplay::takeOverRequested() {
  return takeOverRequested_;
}

void WebDisplay::sleepUntilTakeOver(int ms) {
  sleep(ms, true);
}

void WebDisplay::takeKeyboard() {
  if (keyboardTaken_) return;
  keyboardTaken_ = true;
  updateTitle();
}

KeyAction::Kind WebDisplay::keyDown(std::string_view key, bool ctrl, bool alt) {
  const KeyAction action = browserKeyAction(key, ctrl, alt);
  switch (action.kind) {
    case KeyAction::Keys:
      if (action.keys == std::string{'\0', static_cast<char>(dos::keys::kF9)} &&
          settings_.demonstration && !keyboardTaken_) {
        requestTakeOver();
        break;
      }
      // While kestrel's script plays, and after the end, the keyboard is not read: keys
      // pressed then are not kept for later.
      if (ended_ || (settings_.demonstration && !keyboardTaken_)) break;
      for (const char b : action.keys)
        if (keys_.size() < kMostPendingKeys) keys_.push_back(static_cast<std::uint8_t>(b));
      break;
    case KeyAction::SavePicture:
      savePicture();
      break;
    case KeyAction::ToggleFullScreen:  // the page does it: only a page can ask for it
    case KeyAction::None:
      break;
  }
  return action.kind;
}

void WebDisplay::drawSource(Picture& picture) const {
  if (machine_->graphics.active()) {
    drawGraphicsScreen(machine_->graphics, picture);
  } else {
    drawTextScreen(machine_->console, picture);
  }
}

void WebDisplay::savePicture() {
  if (!machine_) return;
  Picture picture;
  drawSource(picture);
  std::vector<std::uint8_t> rgba;
  toRgba(picture, rgba);
  char number[16];
  std::snprintf(number, sizeof number, "%04d", ++picturesSaved_);
  page_.savePicture(rgba.data(), picture.width, picture.height,
                    settings_.programName + "-" + number + ".png");
}

bool WebDisplay::contentChanged() const {
  const bool graphics = machine_->graphics.active();
  const std::uint64_t version =
      graphics ? machine_->graphics.version() : machine_->console.version();
  return !shownAny_ || graphics != shownGraphics_ || version != shownVersion_;
}

void WebDisplay::present(bool paced) {
  if (!machine_ || !contentChanged()) return;
  if (paced && Clock::now() - lastPresent_ < kFrameInterval) return;
  drawSource(source_);
  const Picture* shown = &source_;
  if (source_.height != kPictureHeight) {
    stretchRows(source_, kPictureHeight, stretched_);
    shown = &stretched_;
  }
  toRgba(*shown, rgba_);
  page_.show(rgba_.data(), shown->width, shown->height);
  const bool graphics = machine_->graphics.active();
  shownAny_ = true;
  shownGraphics_ = graphics;
  shownVersion_ = graphics ? machine_->graphics.version() : machine_->console.version();
  lastPresent_ = Clock::now();
}

void WebDisplay::waitBegins(dos::WaitKind kind) {
  if (kind == dos::WaitKind::Keyboard) takeKeyboard();
  // The last screen is always shown, and every wait's screen on the virtual clock; other
  // waits keep to the frame rate (a script passes hundreds of them a second).
  present(kind != dos::WaitKind::Exit && !virtualClock());
  page_.waitBegins(pageWait(kind));
}

void WebDisplay::delayBegins(int ms) {
  // The delay runs from now: the time spent presenting below is part of it.
  delayStart_ = Clock::now();
  delayMs_ = ms;
  present(true);
}

void WebDisplay::toneOn(int hz) {
  // With the virtual clock tones take no real time, and so make no sound.
  if (virtualClock()) return;
  page_.toneOn(hz);
  toneOpen_ = true;
}

// The tone that toneOn started ends in toneSounded, which also brings the bell.
void WebDisplay::toneOff() {}

void WebDisplay::toneSounded(int hz, std::int64_t, std::int64_t lengthMs) {
  if (virtualClock()) return;
  if (toneOpen_) {
    page_.toneOff();
    toneOpen_ = false;
  } else {
    page_.beep(hz, static_cast<int>(std::clamp<std::int64_t>(lengthMs, 0, 1000)));
  }
}

std::optional<std::uint8_t> WebDisplay::nextKey() {
  takeKeyboard();
  while (keys_.empty()) {
    present(true);
    // Wake for a change not yet shown; otherwise only keys wake us.
    const int timeout =
        contentChanged() ? std::max(msUntil(lastPresent_ + kFrameInterval), 1) : kIdleWaitMs;
    page_.waitForEvents(timeout);
    lastYield_ = Clock::now();
  }
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

bool WebDisplay::keyReady() {
  takeKeyboard();
  if (keys_.empty() && Clock::now() - lastYield_ >= kYieldInterval) {
    present(true);
    page_.waitForEvents(0);
    lastYield_ = Clock::now();
  }
  return !keys_.empty();
}

void WebDisplay::sleepFor(int ms) {
  sleep(ms, false);
}

void WebDisplay::sleep(int ms, bool untilTakeOver) {
  const Clock::time_point start = delayMs_ == ms ? delayStart_ : Clock::now();
  delayMs_ = -1;
  const Clock::time_point end = start + std::chrono::milliseconds(std::max(ms, 0));
  for (;;) {
    present(true);
    if (Clock::now() >= end || (untilTakeOver && takeOverRequested_)) break;
    Clock::time_point wake = end;
    // A change not yet shown is shown when its frame comes.
    if (machine_ && contentChanged()) wake = std::min(wake, lastPresent_ + kFrameInterval);
    page_.waitForEvents(std::max(msUntil(wake), 0));
  }
  lastYield_ = Clock::now();
}

void WebDisplay::programEnds(int status) {
  ended_ = true;
  keys_.clear();
  if (toneOpen_) page_.toneOff();
  toneOpen_ = false;
  present(false);
  page_.programEnded(status);
}

}  // namespace frontends::web
