// The web display: the machine shown on a page's canvas, with the browser's keyboard and a
// square-wave speaker. Plain C++: the browser stays behind WebPage.
//
// The picture is always 640 x 480: the graphics screen pixel for pixel, the text screen drawn
// with the 8 x 16 font and its rows stretched to 480 as a VGA monitor did; the page scales it.
// It is shown at waits and during delays at most about 60 times a second (at every wait with
// the virtual clock, where nobody watches the pace), never per write. The text cursor goes
// to the page beside the picture, which blinks it (text_cursor.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/display_core.h"
#include "frontends/screen_picture.h"
#include "frontends/text_cursor.h"
#include "frontends/web/web_keys.h"
#include "frontends/web/web_page.h"
#include "platform/host.h"
#include "platform/machine_observer.h"

namespace dos {
class Machine;
}

namespace frontends::web {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

struct WebSettings {
  std::string programName;     // "kestrel", "plover_a": the title and the picture files' names
  bool demonstration = false;  // kestrel: the title says so until the keyboard takes over
};

class WebDisplay : public dos::MachineObserver, public dos::Host {
 public:
  WebDisplay(WebPage& page, const WebSettings& settings);

  // The machine to show; the display is its host from the start, so it is attached once the
  // machine is built (and added as its observer by the caller).
  void attach(dos::Machine& machine);

  // A key went down on the page (see browserKeyAction); F9 while the script plays is the
  // take-over. Returns what it did, so the page can keep the keys it did not take.
  KeyAction::Kind keyDown(std::string_view key, bool ctrl, bool alt);
  // The "save picture" button, PrtSc and F12: the screen as the machine holds it (the text
  // screen 640 x 400, the graphics screen 640 x 480), under kestrel-0001.png, kestrel-0002.png...
  void savePicture();

  // MachineObserver.
  void waitBegins(dos::WaitKind kind) override;
  void delayBegins(int ms) override;
  void toneOn(int hz) override;
  void toneOff() override;
  void toneSounded(int hz, std::int64_t startMs, std::int64_t lengthMs) override;
  // The page shows the end; keys pressed from now on are not kept.
  void programEnds(int status) override;

  // Host: the page's keyboard. The first call means the program reads the real keyboard
  // (kestrel: its script is exhausted), and the title stops saying "demonstration".
  std::optional<std::uint8_t> nextKey() override;
  bool keyReady() override;
  void sleepFor(int ms) override;
  // The take-over (F9, or the page's own control while the demonstration plays): the script
  // ends at its next read, the pause that runs is cut (the page's waitForEvents returns for
  // it as for a key), and the keys pressed from now on are kept.
  void requestTakeOver();
  bool takeOverRequested() override;
  void sleepUntilTakeOver(int ms) override;

  std::string title() const;

 private:
  using Clock = DisplayClock;
  void takeKeyboard();
  void sleep(int ms, bool untilTakeOver);
  void updateTitle();
  void present(bool paced);
  // The cursor where the shown screen has it, when it moved (or none: ended, graphics).
  void showCursor();

  WebPage& page_;
  DisplayCore core_;
  std::string shownTitle_;
  int picturesSaved_ = 0;
  bool toneOpen_ = false;
  std::optional<TextCursor> shownCursor_;
  bool cursorSent_ = false;
  Clock::time_point lastYield_;
  Picture source_, stretched_;
  std::vector<std::uint8_t> rgba_;
};

// 8-bit RGBA of a picture, for the canvas.
void toRgba(const Picture& picture, std::vector<std::uint8_t>& rgba);

}  // namespace frontends::web
