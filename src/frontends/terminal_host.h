// The keyboard of the terminal display: bytes from the terminal become PC keys (arrows, F1,
// Enter, Esc, Backspace, letters, Cyrillic in code page 866). Waits never spin, and a signal
// during a wait ends the program through a run-time stop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "frontends/terminal_keys.h"
#include "platform/host.h"

namespace frontends {

class TerminalSession;

class TerminalHost : public dos::Host {
 public:
  // How long the rest of an escape sequence may take before a lone ESC counts as Esc.
  static constexpr int kEscapeTimeoutMs = 50;

  // Reads inFd (not owned). session may be null (no signal handling).
  TerminalHost(int inFd, TerminalSession* session) : fd_(inFd), session_(session) {}

  // Called when the terminal changes its size during a wait (to draw the screen again).
  void onResize(std::function<void()> redraw) { redraw_ = std::move(redraw); }

  // Sends the primary device attributes query (ESC [ c) to outFd and waits up to timeoutMs for
  // the answer ESC [ ? params c. The params, or nullopt when no answer came in time. Bytes that
  // are not the answer (keys typed meanwhile) stay input. Signals are not watched here.
  std::optional<std::string> askDeviceAttributes(int outFd, int timeoutMs);

  // kestrel: keys typed while its script plays are not kept for when the keyboard takes over
  // (the first read drops what the terminal holds by then), except F9, which asks for the
  // keyboard at once: the keys typed after it are kept.
  void dropKeysTypedBeforeFirstRead() { dropTypedAhead_ = true; }

  std::optional<std::uint8_t> nextKey() override;
  bool keyReady() override;
  void sleepFor(int ms) override;
  bool takeOverRequested() override;
  // Watches the keys while it waits: F9 ends it.
  void sleepUntilTakeOver(int ms) override;

 private:
  enum class Wait { Readable, TimedOut };
  // Waits until the terminal has bytes or timeoutMs passes (-1: no limit); watches signals.
  Wait waitForInput(int timeoutMs, bool watchInput);
  // One read of what the terminal has; false at the end of its input.
  bool readSome();
  // Takes in what is there, finishing an escape sequence if one has begun.
  void takeAvailable();

  int fd_;
  TerminalSession* session_;
  TerminalKeyParser parser_;
  std::deque<std::uint8_t> keys_;
  bool ended_ = false;
  bool dropTypedAhead_ = false;
  // Drops the keys typed so far, once, when dropKeysTypedBeforeFirstRead asked for it.
  void dropTypedAhead();
  // While the script plays: the keys taken in so far are dropped, up to an F9, which is the
  // take-over; the keys after it stay.
  void lookForTakeOver();
  bool takeOver_ = false;
  std::function<void()> redraw_;
};

}  // namespace frontends
