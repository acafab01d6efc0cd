/*
 * Shows the machine on a terminal by sending escape sequences for what changed since the last
 * frame. waitBegins, delayBegins and progress go through presentSoon, which limits the frame rate;
 * present then picks the layout and has drawText or drawPicture append to one string, written in
 * one go. Copies of the shown cells, with the version counters, decide what is sent again, and a
 * fresh frame discards them because the screen has been cleared. A failed write is only noted, and
 * the next wait or delay turns it into a run-time stop. finish draws the last frame and gives the
 * terminal back.
 */
#include "frontends/terminal_display.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontends/terminal_session.h"
#include "platform/code_page_866.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/run_time_stop.h"

namespace frontends {

namespace {

constexpr int kScreenColumns = dos::Console::kColumns;
constexpr int kScreenRows = dos::Console::kRows;

std::string moveTo(int row, int column) {
  char text[24];
  std::snprintf(text, sizeof text, "\x1b[%d;%dH", row, column);
  return text;
}

void appendColor(std::string& out, int foreground, int background) {
  const std::uint32_t f = dos::kPaletteRgb[foreground & 15];
  const std::uint32_t b = dos::kPaletteRgb[background & 15];
  char text[48];
  std::snprintf(text, sizeof text, "\x1b[38;2;%u;%u;%u;48;2;%u;%u;%um", (f >> 16) & 255,
                (f >> 8) & 255, f & 255, (b >> 16) & 255, (b >> 8) & 255, b & 255);
  out += text;
}

std::optional<TerminalSize> askTerminal(int fd) {
  winsize ws{};
  // Some terminals answer the call but report zero columns or rows; that counts as no answer.
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
  return TerminalSize{ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
}

}  // namespace

TerminalLayout terminalLayout(TerminalSize size, bool graphicsShown) {
  TerminalLayout layout;
  const bool small = size.columns < kScreenColumns || size.rows < kScreenRows;
  if (graphicsShown) {
    layout.columns = std::max(size.columns, 0);
    layout.rows = std::max(size.rows, 0);
  } else {
    layout.columns = std::min(size.columns, kScreenColumns);
    layout.rows = std::min(size.rows, kScreenRows);
  }
  if (small) {
    layout.note = std::string(graphicsShown ? "picture made smaller" : "screen cut") +
                  ": the terminal is " + std::to_string(size.columns) + " x " +
                  std::to_string(size.rows) + ", not 80 x 25";
    // The line below the screen when there is one, else the terminal's last line.
    layout.noteRow = graphicsShown ? size.rows : std::min(size.rows, kScreenRows + 1);
    // The note takes a row from the screen only when it has none of its own. Text on 70 x 24:
    // noteRow is 24, so rows drops to 23. Text on 70 x 30: noteRow is 26 and all 25 rows stay.
    if (layout.noteRow <= layout.rows) layout.rows = std::max(layout.noteRow - 1, 0);
    // The note is cut to the terminal's width. It is plain ASCII, so a cut by bytes splits no
    // character.
    layout.note.resize(
        std::min(layout.note.size(), static_cast<std::size_t>(std::max(size.columns, 0))));
  }
  return layout;
}

std::string renderRow(const dos::Console& console, int row, int columns) {
  std::string out = moveTo(row, 1);
  // No cell has colour -1, so the first cell always sends its colours; after it, only a change
  // does.
  int color = -1, background = -1;
  for (int column = 1; column <= std::min(columns, kScreenColumns); ++column) {
    const dos::Cell& c = console.cell(column, row);
    if (c.color != color || c.background != background) {
      color = c.color;
      background = c.background;
      appendColor(out, color, background);
    }
    // Every byte shows as its glyph; 0 and 255 are blanks.
    const char32_t glyph = c.ch == 0 || c.ch == 255 ? U' ' : dos::glyphOf(c.ch);
    dos::appendUtf8(out, glyph);
  }
  return out;
}

std::string exitSequence(const TerminalLayout& layout, TerminalSize size) {
  std::string out;
  const int below = layout.rows + 1;
  if (below <= size.rows) {
    // Clearing from below the screen to the end also removes the note, and the shell's prompt
    // starts there.
    out = moveTo(below, 1) + "\x1b[0m\x1b[J";
  } else {
    // The screen fills the terminal, so a line feed on the last row scrolls it up by one to make
    // room for the prompt.
    out = moveTo(size.rows, 1) + "\x1b[0m\r\n";
  }
  // Turns line wrapping and the cursor back on, which present switched off at the first frame.
  return out + "\x1b[?7h\x1b[?25h";
}

TerminalDisplay::TerminalDisplay(dos::Machine& machine, int outFd, TerminalSession* session,
                                 SizeQuery size, TerminalPictures pictures)
    : machine_(machine),
      fd_(outFd),
      session_(session),
      size_(std::move(size)),
      virtualClock_(machine.clock.virtualTime()),
      pictures_(pictures) {
  if (!size_) size_ = [fd = fd_] { return askTerminal(fd); };
}

TerminalDisplay::~TerminalDisplay() {
  finish();
}

void TerminalDisplay::output(const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t length = bytes.size();
  while (length > 0 && writeError_ == 0) {
    const ssize_t n = ::write(fd_, data, length);
    if (n < 0 && errno == EINTR) continue;
    // The descriptor may be in non-blocking mode. Waiting until it takes more keeps an escape
    // sequence from being cut off in the middle.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd_, POLLOUT, 0};
      ::poll(&out, 1, -1);
      continue;
    }
    if (n <= 0) {
      // The terminal has gone: nothing more is shown, and the next wait ends the run.
      writeError_ = n < 0 ? errno : EIO;
      return;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void TerminalDisplay::stopWhenOutputFailed() {
  if (writeError_ == 0 || stopped_) return;
  // Set before the throw, so the stop is raised once and later waits during the shutdown pass.
  stopped_ = true;
  throw dos::RunTimeStop(kOutputFailedStatus, std::string("cannot write to the terminal: ") +
                                                  std::strerror(writeError_));
}

bool TerminalDisplay::drawText(std::string& out, const TerminalLayout& layout, bool fresh) {
  if (fresh) shownValid_ = false;
  const dos::Console& console = machine_.console;
  // With the same layout and an unchanged console version there is nothing to compare, which makes
  // an idle call cheap.
  if (shownValid_ && layout == lastLayout_ && console.version() == shownVersion_) return false;
  for (int row = 1; row <= layout.rows; ++row) {
    auto& shownRow = shown_[static_cast<std::size_t>(row - 1)];
    // A row can be skipped only if it was on the terminal before at the same width; otherwise the
    // copy in shown_ says nothing about what is displayed.
    bool same = shownValid_ && layout.columns == lastLayout_.columns && row <= lastLayout_.rows;
    for (int column = 1; same && column <= kScreenColumns; ++column)
      same = shownRow[static_cast<std::size_t>(column - 1)] == console.cell(column, row);
    if (same) continue;
    out += renderRow(console, row, layout.columns);
    for (int column = 1; column <= kScreenColumns; ++column)
      shownRow[static_cast<std::size_t>(column - 1)] = console.cell(column, row);
  }
  shownVersion_ = console.version();
  shownValid_ = true;
  return true;
}

bool TerminalDisplay::drawPicture(std::string& out, const TerminalLayout& layout, TerminalSize size,
                                  bool fresh) {
  const dos::Graphics& graphics = machine_.graphics;
  if (fresh) shownBlocks_.clear();
  if (!fresh && layout == lastLayout_ && graphics.version() == pictureVersion_) return false;
  pictureVersion_ = graphics.version();
  // The choice is put off until a picture is really drawn, and the answer then serves the later
  // frames.
  if (choosePictures_) {
    pictures_ = choosePictures_();
    choosePictures_ = nullptr;
  }
  const IndexedPicture picture = pictureOf(graphics);
  const bool pixelsKnown =
      size.xPixels > 0 && size.yPixels > 0 && size.columns > 0 && size.rows > 0;
  if (pictures_ == TerminalPictures::Sixel) {
    PictureArea area{0, 0, picture.width, picture.height};
    int column = 1;
    if (pixelsKnown) {
      // Pixels per cell: 800 pixels over 80 columns give 10. A picture placed 45 pixels from the
      // left then starts at column 1 + 45 / 10 = 5, since an image can begin only at a cell.
      const int cellWidth = std::max(size.xPixels / size.columns, 1);
      const int cellHeight = std::max(size.yPixels / size.rows, 1);
      // Clear of the last row: an image that reaches it scrolls the screen.
      area = fitPicture(layout.columns * cellWidth, std::max(layout.rows - 1, 0) * cellHeight, 1);
      column = 1 + area.left / cellWidth;
    }
    if (area.width > 0 && area.height > 0)
      out += moveTo(1, column) + encodeSixel(scalePicture(picture, area.width, area.height));
    return true;
  }
  // A half cell is square unless the terminal's pixels tell otherwise.
  const double halfCellAspect = pixelsKnown ? 2.0 * size.xPixels * size.rows /
                                                  (static_cast<double>(size.yPixels) * size.columns)
                                            : 1.0;
  // Each terminal row holds two half cells, hence twice the rows. At 80 x 25 and 640 x 400 pixels
  // the aspect is 2 * 640 * 25 / (400 * 80) = 1, a square half cell.
  const PictureArea area = fitPicture(layout.columns, 2 * layout.rows, halfCellAspect);
  const int rows = area.height / 2;
  std::vector<BlockCell> cells = blockCells(picture, area.width, rows, glyphsFor(pictures_));
  // The texts go over the finished blocks and before the comparison, so a changed text sends its
  // row again.
  drawTexts(cells, area.width, rows, picture, graphics.visibleTexts());
  // Another number of cells, or none after a fresh start, leaves nothing to compare with, and
  // every row is sent.
  const bool compare = shownBlocks_.size() == cells.size();
  for (int row = 0; row < rows; ++row) {
    const auto first = static_cast<std::ptrdiff_t>(row) * area.width;
    if (compare && std::equal(cells.begin() + first, cells.begin() + first + area.width,
                              shownBlocks_.begin() + first))
      continue;
    out +=
        renderBlockRow(&cells[static_cast<std::size_t>(first)], area.width, row + 1, area.left + 1);
  }
  shownBlocks_ = std::move(cells);
  return true;
}

void TerminalDisplay::present() {
  if (finished_) return;
  const TerminalSize size = size_().value_or(TerminalSize{});
  const bool graphics = machine_.graphics.active();
  const TerminalLayout layout = terminalLayout(size, graphics);
  std::string out;
  bool fresh = false;
  const bool resumed = session_ && session_->takeResumed();
  if (!started_) {
    // Scroll what the terminal showed into its history, then draw from the top.
    started_ = true;
    // Hides the cursor and turns wrapping off, so a character in the last column does not move the
    // output to the next line. exitSequence undoes both.
    out += "\x1b[?25l\x1b[?7l";
    out.append(static_cast<std::size_t>(std::max(size.rows, 0)), '\n');
    out += "\x1b[H";
    fresh = true;
  } else if (resumed) {
    // Continued after Ctrl+Z: the shell has written over the screen and shown the cursor.
    out += "\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
    fresh = true;
  } else if (size != lastSize_ || graphics != graphicsShown_) {
    // Another size, or between the text screen and the picture: all again on a clear screen.
    out += "\x1b[0m\x1b[H\x1b[2J";
    fresh = true;
  }
  const bool layoutChanged = fresh || layout != lastLayout_;
  const bool drew = graphics ? drawPicture(out, layout, size, fresh) : drawText(out, layout, fresh);
  // Nothing changed, so no byte is sent and pacer_ is not told of a frame.
  if (!drew && !layoutChanged) return;
  if (layoutChanged) {
    if (!fresh && lastLayout_.noteRow != 0 && lastLayout_.noteRow != layout.noteRow &&
        lastLayout_.noteRow > layout.rows)
      out += moveTo(lastLayout_.noteRow, 1) + "\x1b[0m\x1b[2K";
    if (layout.noteRow != 0)
      out += moveTo(layout.noteRow, 1) + "\x1b[0;7m" + layout.note + "\x1b[0m\x1b[K";
  }
  out += "\x1b[0m";
  output(out);
  // The session must hold the sequence that fits the present layout, as where the prompt goes
  // depends on the rows in use and the terminal's size.
  if (session_ && (layoutChanged || size != lastSize_))
    session_->setRestoreSequence(exitSequence(layout, size));
  // These are what the next call compares with. They change only after the drawing, which still
  // needs the earlier layout.
  graphicsShown_ = graphics;
  lastLayout_ = layout;
  lastSize_ = size;
  pacer_.shown();
}

void TerminalDisplay::presentSoon(bool force, int pauseMs) {
  // A picture costs a whole image (sixel) or thousands of cells (blocks) a frame: fewer of
  // them while it is being drawn.
  const bool graphics = machine_.graphics.active();
  const int frameMs = !graphics                              ? kFrameMs
                      : pictures_ == TerminalPictures::Sixel ? kSixelFrameMs
                                                             : kBlockFrameMs;
  pacer_.setInterval(std::chrono::milliseconds(frameMs));
  // A real pause of a frame or more leaves the screen still anyway: show it before.
  const bool longPause = !virtualClock_ && pauseMs >= frameMs;
  // A frame skipped here is not lost: the version counters still differ, so the next call that
  // gets through draws the newest state. The first frame is never held back.
  if (!force && !longPause && started_ && !pacer_.due()) return;
  present();
}

void TerminalDisplay::waitBegins(dos::WaitKind kind) {
  // A keyboard wait may last; the exit is the last frame.
  presentSoon(kind == dos::WaitKind::Keyboard || kind == dos::WaitKind::Exit, 0);
  // The exit passes without a stop even when the terminal is gone, since the program is ending
  // anyway.
  if (kind != dos::WaitKind::Exit) stopWhenOutputFailed();
}

void TerminalDisplay::delayBegins(int ms) {
  presentSoon(false, ms);
  stopWhenOutputFailed();
}

void TerminalDisplay::progress() {
  // Does not raise a stop itself: a write error met here is kept until the next wait or delay.
  presentSoon(false, 0);
}

void TerminalDisplay::finish() {
  if (finished_) return;
  // Nothing was ever drawn, so there is no screen to leave and no exit sequence to send.
  if (!started_) {
    finished_ = true;
    if (session_) session_->restore();
    return;
  }
  // Shows changes the pacing held back. It must come before finished_ is set, because present does
  // nothing after that.
  present();
  finished_ = true;
  const std::string bytes = exitSequence(lastLayout_, lastSize_);
  if (session_) {
    // With a session, the sequence is handed over and restore() is called; writing it here as well
    // would send it twice.
    session_->setRestoreSequence(bytes);
    session_->restore();
  } else {
    output(bytes);
  }
}

}  // namespace frontends
