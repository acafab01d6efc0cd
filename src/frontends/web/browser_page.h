// The page of a real browser, reached through the JavaScript of web_page.js (Module.page),
// and the functions that page calls back: the keys and the "save picture" button. Built only
// for the web (Emscripten); the program is suspended at waits with Asyncify.
#pragma once

#include "frontends/web/web_page.h"

namespace frontends::web {

class WebDisplay;

class BrowserPage : public WebPage {
 public:
  void show(const std::uint8_t* rgba, int width, int height) override;
  void showCursor(int x, int y, int width, int height, std::uint32_t rgb, int blinkHalfMs) override;
  void waitBegins(PageWait kind) override;
  void setTitle(const std::string& utf8) override;
  void waitForEvents(int timeoutMs) override;
  void toneOn(int hz) override;
  void toneOff() override;
  void beep(int hz, int ms) override;
  void savePicture(const std::uint8_t* rgba, int width, int height,
                   const std::string& name) override;
  void programEnded(int status) override;
};

// The display that the page's keys and buttons go to while a program runs (nullptr: none).
// The page has one program, so one display at a time.
void connectPage(WebDisplay* display);

}  // namespace frontends::web
