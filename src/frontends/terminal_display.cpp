#include "frontends/terminal_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "frontends/terminal_session.h"
#include "platform/code_page_866.h"
#include "platform/graphics.h"
#include "platform/machine.h"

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
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
  return TerminalSize{ws.ws_col, ws.ws_row};
}

}  // namespace

TerminalLayout terminalLayout(TerminalSize size, bool graphicsShown) {
  TerminalLayout layout;
  const bool small = size.columns < kScreenColumns || size.rows < kScreenRows;
  std::string note;
  if (small) {
    note = "screen cut: the terminal is " + std::to_string(size.columns) + " x " +
           std::to_string(size.rows) + ", not 80 x 25";
  }
  if (graphicsShown) {
    if (!note.empty()) note += "; ";
    note += "graphics screen: the picture is in --display=window or --snapshots=DIR";
  }
  layout.columns = std::min(size.columns, kScreenColumns);
  layout.rows = std::min(size.rows, kScreenRows);
  if (!note.empty()) {
    // The line below the screen when there is one, else the terminal's last line.
    if (size.rows <= kScreenRows) layout.rows = std::max(size.rows - 1, 0);
    layout.noteRow = std::min(size.rows, kScreenRows + 1);
    layout.note = note.substr(0, static_cast<std::size_t>(std::max(size.columns, 0)));
  }
  return layout;
}

std::string renderRow(const dos::Console& console, int row, int columns) {
  std::string out = moveTo(row, 1);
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
    out = moveTo(below, 1) + "\x1b[0m\x1b[J";
  } else {
    out = moveTo(size.rows, 1) + "\x1b[0m\r\n";
  }
  return out + "\x1b[?7h\x1b[?25h";
}

TerminalDisplay::TerminalDisplay(dos::Machine& machine, int outFd, TerminalSession* session,
                                 SizeQuery size)
    : machine_(machine),
      fd_(outFd),
      session_(session),
      size_(std::move(size)),
      virtualClock_(machine.clock.virtualTime()) {
  if (!size_) size_ = [fd = fd_] { return askTerminal(fd); };
}

TerminalDisplay::~TerminalDisplay() {
  finish();
}

void TerminalDisplay::output(const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t length = bytes.size();
  while (length > 0) {
    const ssize_t n = ::write(fd_, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal has gone; nothing more to show
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void TerminalDisplay::present() {
  if (finished_) return;
  const TerminalSize size = size_().value_or(TerminalSize{});
  const TerminalLayout layout = terminalLayout(size, machine_.graphics.active());
  std::string out;
  if (!started_) {
    // Scroll what the terminal showed into its history, then draw from the top.
    started_ = true;
    out += "\x1b[?25l\x1b[?7l";
    out.append(static_cast<std::size_t>(size.rows), '\n');
    out += "\x1b[H";
    shownValid_ = false;
  } else if (size != lastSize_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    shownValid_ = false;
  }
  const dos::Console& console = machine_.console;
  const bool layoutChanged = !shownValid_ || layout != lastLayout_;
  if (!layoutChanged && console.version() == shownVersion_) return;
  for (int row = 1; row <= layout.rows; ++row) {
    auto& shownRow = shown_[static_cast<std::size_t>(row - 1)];
    bool same = shownValid_ && layout.columns == lastLayout_.columns && row <= lastLayout_.rows;
    for (int column = 1; same && column <= kScreenColumns; ++column)
      same = shownRow[static_cast<std::size_t>(column - 1)] == console.cell(column, row);
    if (same) continue;
    out += renderRow(console, row, layout.columns);
    for (int column = 1; column <= kScreenColumns; ++column)
      shownRow[static_cast<std::size_t>(column - 1)] = console.cell(column, row);
  }
  if (layoutChanged) {
    if (lastLayout_.noteRow != 0 && lastLayout_.noteRow != layout.noteRow &&
        lastLayout_.noteRow > layout.rows)
      out += moveTo(lastLayout_.noteRow, 1) + "\x1b[0m\x1b[2K";
    if (layout.noteRow != 0)
      out += moveTo(layout.noteRow, 1) + "\x1b[0;7m" + layout.note + "\x1b[0m\x1b[K";
  }
  out += "\x1b[0m";
  output(out);
  if (session_ && (layoutChanged || size != lastSize_))
    session_->setRestoreSequence(exitSequence(layout, size));
  shownVersion_ = console.version();
  shownValid_ = true;
  lastLayout_ = layout;
  lastSize_ = size;
  lastFrame_ = std::chrono::steady_clock::now();
}

void TerminalDisplay::presentSoon(bool force, int pauseMs) {
  const auto now = std::chrono::steady_clock::now();
  // A real pause of a frame or more leaves the screen still anyway: show it before.
  const bool longPause = !virtualClock_ && pauseMs >= kFrameMs;
  if (!force && !longPause && started_ && now - lastFrame_ < std::chrono::milliseconds(kFrameMs))
    return;
  present();
}

void TerminalDisplay::waitBegins(dos::WaitKind kind) {
  // A keyboard wait may last; the exit is the last frame.
  presentSoon(kind == dos::WaitKind::Keyboard || kind == dos::WaitKind::Exit, 0);
}

void TerminalDisplay::delayBegins(int ms) {
  presentSoon(false, ms);
}

void TerminalDisplay::finish() {
  if (finished_) return;
  if (!started_) {
    finished_ = true;
    if (session_) session_->restore();
    return;
  }
  present();
  finished_ = true;
  const std::string bytes = exitSequence(lastLayout_, lastSize_);
  if (session_) {
    session_->setRestoreSequence(bytes);
    session_->restore();
  } else {
    output(bytes);
  }
}

}  // namespace frontends
