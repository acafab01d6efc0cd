// What the web display asks of the page it runs in: the canvas, the title, the speaker, the
// end of the program, and waiting for the browser's events. The browser's own page is in
// browser_page.cpp; tests give a page of their own.
#pragma once

#include <cstdint>
#include <string>

namespace frontends::web {

enum class PageWait { Key, Pause, Keyboard, Exit };

class WebPage {
 public:
  virtual ~WebPage() = default;
  // Puts the picture (8-bit RGBA, row by row) on the canvas.
  virtual void show(const std::uint8_t* rgba, int width, int height) = 0;
  // The text cursor over the picture: its rectangle in the picture's pixels, its colour
  // (0x00RRGGBB), lit and dark in turn for blinkHalfMs each; width 0 takes it away. It is not
  // part of the picture (nor of the saved pictures).
  virtual void showCursor(int x, int y, int width, int height, std::uint32_t rgb,
                          int blinkHalfMs) = 0;
  // The machine starts to wait for a key, or has ended (shown just before).
  virtual void waitBegins(PageWait kind) = 0;
  virtual void setTitle(const std::string& utf8) = 0;
  // Hands control to the browser until a key arrives or timeoutMs pass (0: only events
  // already due). The program is suspended meanwhile.
  virtual void waitForEvents(int timeoutMs) = 0;
  virtual void toneOn(int hz) = 0;
  virtual void toneOff() = 0;
  // A tone of known length (the bell).
  virtual void beep(int hz, int ms) = 0;
  // Offers the picture (8-bit RGBA) as a PNG download under this name.
  virtual void savePicture(const std::uint8_t* rgba, int width, int height,
                           const std::string& name) = 0;
  // The program has ended with this status. What it says on standard error (a run-time
  // stop's line, ...) reaches the page on its own way, before and after.
  virtual void programEnded(int status) = 0;
};

}  // namespace frontends::web
