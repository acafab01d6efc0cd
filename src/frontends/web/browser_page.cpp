#include "frontends/web/browser_page.h"

#include <emscripten.h>

#include "frontends/picture_layout.h"
#include "frontends/web/web_display.h"

// The calls into the page's script. web_wait suspends the program (Asyncify) until the
// page's promise settles: a key went down, or the time has passed.
// clang-format off
EM_JS(void, web_show, (const std::uint8_t* rgba, int width, int height), {
  Module.page.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, web_show_cursor, (int x, int y, int width, int height, int rgb, int blinkHalfMs), {
  Module.page.showCursor(x, y, width, height, rgb, blinkHalfMs);
});
EM_JS(void, web_wait_begins, (int kind), { Module.page.waitBegins(kind); });
EM_JS(void, web_set_title, (const char* title), { Module.page.setTitle(UTF8ToString(title)); });
EM_ASYNC_JS(void, web_wait, (int ms), { await Module.page.wait(ms); });
EM_JS(void, web_tone_on, (int hz), { Module.page.toneOn(hz); });
EM_JS(void, web_tone_off, (), { Module.page.toneOff(); });
EM_JS(void, web_beep, (int hz, int ms), { Module.page.beep(hz, ms); });
EM_JS(void, web_save_picture, (const std::uint8_t* rgba, int width, int height, const char* name), {
  Module.page.savePicture(HEAPU8.slice(rgba, rgba + width * height * 4), width, height,
                          UTF8ToString(name));
});
EM_JS(void, web_program_ended, (int status), { Module.page.programEnded(status); });
// clang-format on

namespace frontends::web {

namespace {
WebDisplay* connected = nullptr;
}  // namespace

void connectPage(WebDisplay* display) {
  connected = display;
}

void BrowserPage::show(const std::uint8_t* rgba, int width, int height) {
  web_show(rgba, width, height);
}
void BrowserPage::showCursor(int x, int y, int width, int height, std::uint32_t rgb,
                             int blinkHalfMs) {
  web_show_cursor(x, y, width, height, static_cast<int>(rgb), blinkHalfMs);
}
void BrowserPage::waitBegins(PageWait kind) {
  web_wait_begins(static_cast<int>(kind));
}
void BrowserPage::setTitle(const std::string& utf8) {
  web_set_title(utf8.c_str());
}
void BrowserPage::waitForEvents(int timeoutMs) {
  web_wait(timeoutMs);
}
void BrowserPage::toneOn(int hz) {
  web_tone_on(hz);
}
void BrowserPage::toneOff() {
  web_tone_off();
}
void BrowserPage::beep(int hz, int ms) {
  web_beep(hz, ms);
}
void BrowserPage::savePicture(const std::uint8_t* rgba, int width, int height,
                              const std::string& name) {
  web_save_picture(rgba, width, height, name.c_str());
}
void BrowserPage::programEnded(int status) {
  web_program_ended(status);
}

}  // namespace frontends::web

// Called by the page's script.
extern "C" {

// A key went down: its KeyboardEvent.key and modifiers. Returns a KeyAction::Kind, so the
// page keeps from the browser only the keys the program took.
EMSCRIPTEN_KEEPALIVE int web_key_down(const char* key, int ctrl, int alt) {
  using frontends::web::connected;
  if (!connected) return frontends::web::KeyAction::None;
  return connected->keyDown(key, ctrl != 0, alt != 0);
}

// The picture's place in the page's frame of width x height CSS pixels, by the rule the window
// keeps too: out gets its width and height in device pixels, the whole multiple drawn with
// nearest pixels (0: none), and 1 where that is then smoothed down to the size.
EMSCRIPTEN_KEEPALIVE void web_picture_layout(int width, int height, double pixelRatio, int* out) {
  using frontends::ScaleMethod;
  const frontends::PictureLayout layout =
      frontends::layoutPicture(width, height, pixelRatio, frontends::Scaling::Auto);
  out[0] = layout.width;
  out[1] = layout.height;
  out[2] = layout.scale;
  out[3] = layout.method == ScaleMethod::Nearest ? 0 : 1;
}

// The "save picture" button.
EMSCRIPTEN_KEEPALIVE void web_save_button() {
  if (frontends::web::connected) frontends::web::connected->savePicture();
}
}
