#include "frontends/web/web_display.h"

#include <algorithm>

#include "platform/machine.h"

namespace frontends::web {

namespace {

// keyReady is polled between a program's own delays: now and then the browser gets its turn,
// so keys can arrive at all.
constexpr auto kYieldInterval = std::chrono::milliseconds(30);
// An idle wait wakes this often, to show what changed meanwhile.
constexpr int kIdleWaitMs = 1000;

int msUntil(DisplayClock::time_point t) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - DisplayClock::now()).count();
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

WebDisplay::WebDisplay(WebPage& page, const WebSettings& settings)
    : page_(page), core_(settings.programName, settings.demonstration) {
  updateTitle();
}

void WebDisplay::attach(dos::Machine& machine) {
  core_.attach(machine);
  present(false);
}

std::string WebDisplay::title() const {
  return core_.title();
}

void WebDisplay::updateTitle() {
  const std::string t = title();
  if (t == shownTitle_) return;
  shownTitle_ = t;
  page_.setTitle(t);
}

void WebDisplay::requestTakeOver() {
  if (core_.requestTakeOver()) updateTitle();
}

bool WebDisplay::takeOverRequested() {
  return core_.takeOverRequested();
}

void WebDisplay::sleepUntilTakeOver(int ms) {
  sleep(ms, true);
}

void WebDisplay::takeKeyboard() {
  if (core_.takeKeyboard()) updateTitle();
}

KeyAction::Kind WebDisplay::keyDown(std::string_view key, bool ctrl, bool alt) {
  const KeyAction action = browserKeyAction(key, ctrl, alt);
  switch (action.kind) {
    case KeyAction::Keys:
      if (core_.takeOverKey(action.keys)) {
        updateTitle();
        break;
      }
      core_.addKeys(action.keys);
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

void WebDisplay::savePicture() {
  if (!core_.machine()) return;
  Picture picture;
  core_.drawScreen(picture);
  std::vector<std::uint8_t> rgba;
  toRgba(picture, rgba);
  page_.savePicture(rgba.data(), picture.width, picture.height,
                    pictureFileName(core_.programName(), ++picturesSaved_));
}

void WebDisplay::present(bool paced) {
  if (!core_.presentDue(paced)) return;
  core_.drawScreen(source_);
  const Picture* shown = &source_;
  if (source_.height != kPictureHeight) {
    stretchRows(source_, kPictureHeight, stretched_);
    shown = &stretched_;
  }
  toRgba(*shown, rgba_);
  page_.show(rgba_.data(), shown->width, shown->height);
  core_.shown();
  showCursor();
}

void WebDisplay::showCursor() {
  const std::optional<TextCursor> cursor =
      core_.machine() && !core_.ended() ? textCursor(*core_.machine()) : std::nullopt;
  if (cursorSent_ && cursor == shownCursor_) return;
  cursorSent_ = true;
  shownCursor_ = cursor;
  if (!cursor) {
    page_.showCursor(0, 0, 0, 0, 0, 0);
    return;
  }
  // The cursor's scan lines on the rows of the 640 x 480 picture that show them.
  const int first = (cursor->row - 1) * 16 + kCursorFirstLine;
  const int last = (cursor->row - 1) * 16 + kCursorLastLine;
  int top = kPictureHeight, bottom = 0;
  for (int y = 0; y < kPictureHeight; ++y) {
    const int line = sourceRow(y, kTextPictureHeight, kPictureHeight);
    if (line < first || line > last) continue;
    top = std::min(top, y);
    bottom = y + 1;
  }
  const auto half = std::chrono::duration_cast<std::chrono::milliseconds>(kCursorBlinkHalf);
  page_.showCursor((cursor->column - 1) * 8, top, 8, bottom - top, cursor->rgb,
                   static_cast<int>(half.count()));
}

void WebDisplay::waitBegins(dos::WaitKind kind) {
  if (kind == dos::WaitKind::Keyboard) takeKeyboard();
  // The last screen is always shown, and the screen that asks the keyboard for a key, and
  // every wait's screen on the virtual clock; a script's waits keep to the frame rate (it
  // passes hundreds of them a second).
  const bool scriptWait = kind == dos::WaitKind::Pause || kind == dos::WaitKind::Key;
  present(scriptWait && !core_.virtualClock());
  if (!core_.contentChanged()) showCursor();
  page_.waitBegins(pageWait(kind));
}

void WebDisplay::delayBegins(int ms) {
  // The delay runs from now: the time spent presenting below is part of it.
  core_.delayBegins(ms);
  present(true);
}

void WebDisplay::toneOn(int hz) {
  // With the virtual clock tones take no real time, and so make no sound.
  if (core_.virtualClock()) return;
  page_.toneOn(hz);
  toneOpen_ = true;
}

// The tone that toneOn started ends in toneSounded, which also brings the bell.
void WebDisplay::toneOff() {}

void WebDisplay::toneSounded(int hz, std::int64_t, std::int64_t lengthMs) {
  if (core_.virtualClock()) return;
  if (toneOpen_) {
    page_.toneOff();
    toneOpen_ = false;
  } else {
    page_.beep(hz, static_cast<int>(std::clamp<std::int64_t>(lengthMs, 0, 1000)));
  }
}

std::optional<std::uint8_t> WebDisplay::nextKey() {
  takeKeyboard();
  while (!core_.hasKey()) {
    present(true);
    // A cursor moved on a screen that is shown as it is.
    if (!core_.contentChanged()) showCursor();
    // Wake for a change not yet shown; otherwise only keys wake us.
    const int timeout =
        core_.contentChanged() ? std::max(core_.pacer().msUntilNext(), 1) : kIdleWaitMs;
    page_.waitForEvents(timeout);
    lastYield_ = Clock::now();
  }
  return core_.takeKey();
}

bool WebDisplay::keyReady() {
  takeKeyboard();
  if (!core_.hasKey() && Clock::now() - lastYield_ >= kYieldInterval) {
    present(true);
    page_.waitForEvents(0);
    lastYield_ = Clock::now();
  }
  return core_.hasKey();
}

void WebDisplay::sleepFor(int ms) {
  sleep(ms, false);
}

void WebDisplay::sleep(int ms, bool untilTakeOver) {
  const Clock::time_point end = core_.sleepEnd(ms);
  for (;;) {
    present(true);
    if (Clock::now() >= end || (untilTakeOver && core_.takeOverRequested())) break;
    Clock::time_point wake = end;
    // A change not yet shown is shown when its frame comes.
    if (core_.contentChanged()) wake = std::min(wake, core_.pacer().next());
    page_.waitForEvents(std::max(msUntil(wake), 0));
  }
  lastYield_ = Clock::now();
}

void WebDisplay::programEnds(int status) {
  core_.end();
  if (toneOpen_) page_.toneOff();
  toneOpen_ = false;
  present(false);
  showCursor();
  page_.programEnded(status);
}

}  // namespace frontends::web
