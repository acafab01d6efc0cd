// Shows the machine in a terminal. The 80 x 25 text screen: 24-bit colours of the PC palette,
// UTF-8 glyphs for every cell (no cell byte ever reaches the terminal as a control code). The
// graphics screen, while it is on: its picture scaled to the terminal, as half-block cells or
// as a sixel image. Presents at waits and delays, at most about 60 times a second (block
// pictures at most 30, sixel images at most 10; a keyboard wait and the end always), and
// redraws only the rows that changed. Draws in the normal screen, so
// the last screen stays after the program, as on DOS. When the terminal cannot be written to
// (a closed pipe, a terminal that has gone) the run ends at the next wait or delay with a
// run-time stop of kOutputFailedStatus.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontends/display_core.h"
#include "frontends/terminal_picture.h"
#include "frontends/terminal_sixel.h"
#include "platform/console.h"
#include "platform/machine_observer.h"

namespace dos {
class Machine;
}

namespace frontends {

class TerminalSession;

struct TerminalSize {
  int columns = 80;
  int rows = 25;
  int xPixels = 0, yPixels = 0;  // the text area in pixels, 0 when the terminal does not say
  bool operator==(const TerminalSize&) const = default;
};

// Where things go in a terminal of a given size. The text screen is cut to a smaller
// terminal; the picture of the graphics screen is scaled into all its rows but the note.
struct TerminalLayout {
  int rows = 25;     // rows drawn, from the top
  int columns = 80;  // columns drawn, from the left
  int noteRow = 0;   // terminal row of the note line, 0 for none
  std::string note;  // why the screen is cut or the picture small
  bool operator==(const TerminalLayout&) const = default;
};

TerminalLayout terminalLayout(TerminalSize size, bool graphicsShown);

// One screen row as terminal output: the cursor to the row's start, then each cell's colours
// (only where they change) and glyph, for the first columns cells.
std::string renderRow(const dos::Console& console, int row, int columns);

// What leaves the terminal in order after the last frame: the cursor on the line below the
// drawing, colours reset, line wrap back on and the cursor shown.
std::string exitSequence(const TerminalLayout& layout, TerminalSize size);

class TerminalDisplay : public dos::MachineObserver {
 public:
  using SizeQuery = std::function<std::optional<TerminalSize>()>;
  // Writes to outFd (not owned). session (may be null) gets the exit sequence for signals.
  // size: how to learn the terminal's size; by default asked of outFd, 80 x 25 when unknown.
  // pictures: how the graphics screen is drawn.
  TerminalDisplay(dos::Machine& machine, int outFd, TerminalSession* session, SizeQuery size = {},
                  TerminalPictures pictures = TerminalPictures::Quadrants);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  static constexpr int kOutputFailedStatus = 2;

  void waitBegins(dos::WaitKind kind) override;
  void delayBegins(int ms) override;
  // A long loop goes on: the screen is shown when its frame is due.
  void progress() override;

  // How the pictures are drawn is asked only when the graphics screen first shows (the
  // question may wait for the terminal's answer); until then, the pictures given.
  void choosePicturesLater(std::function<TerminalPictures()> choose) {
    choosePictures_ = std::move(choose);
  }

  // Draws what changed since the last frame, now.
  void present();
  // The last frame, then the terminal left in order (once).
  void finish();

 private:
  static constexpr int kFrameMs = 16;
  static constexpr int kBlockFrameMs = 33;   // at most 30 block pictures a second
  static constexpr int kSixelFrameMs = 100;  // a whole image each time
  void presentSoon(bool force, int pauseMs);
  void output(const std::string& bytes);
  // The run-time stop for a failed write, once.
  void stopWhenOutputFailed();
  // Append what changed to out; false when nothing did.
  bool drawText(std::string& out, const TerminalLayout& layout, bool fresh);
  bool drawPicture(std::string& out, const TerminalLayout& layout, TerminalSize size, bool fresh);

  dos::Machine& machine_;
  int fd_;
  TerminalSession* session_;
  SizeQuery size_;
  bool virtualClock_;
  TerminalPictures pictures_;
  std::function<TerminalPictures()> choosePictures_;
  bool started_ = false;
  bool finished_ = false;
  int writeError_ = 0;  // errno of the write that failed, 0 while the terminal takes output
  bool stopped_ = false;
  TerminalSize lastSize_{};
  TerminalLayout lastLayout_{};
  std::uint64_t shownVersion_ = 0;
  bool shownValid_ = false;
  std::array<std::array<dos::Cell, dos::Console::kColumns>, dos::Console::kRows> shown_{};
  bool graphicsShown_ = false;  // the last frame was the picture
  std::uint64_t pictureVersion_ = 0;
  std::vector<BlockCell> shownBlocks_;  // the block cells on the terminal
  FramePacer pacer_;
};

}  // namespace frontends
