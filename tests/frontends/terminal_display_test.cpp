#include "frontends/terminal_display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "frontends/headless_host.h"
#include "frontends/terminal_host.h"
#include "platform/code_page_866.h"
#include "support/test_machine.h"

namespace {

using frontends::TerminalLayout;
using frontends::TerminalSize;

TEST(TerminalDisplay, RowIsColoursAndGlyphsWithNoControlBytesFromCells) {
  testing_support::TestMachine t;
  auto& c = t.machine.console;
  c.setBackground(1);
  c.setTextColor(14);
  c.write("Ж"_dos);
  c.writeChar(201);
  c.writeChar(27);   // ESC in a cell: its glyph ←
  c.writeChar(155);  // Ы (0x9B, the 8-bit CSI elsewhere)
  c.writeChar(0);
  c.writeChar(255);
  c.setTextColor(15);
  c.writeChar(1);
  const std::string yellowOnBlue = "\x1b[38;2;255;255;85;48;2;0;0;170m";
  const std::string whiteOnBlue = "\x1b[38;2;255;255;255;48;2;0;0;170m";
  const std::string greyOnBlack = "\x1b[38;2;170;170;170;48;2;0;0;0m";
  EXPECT_EQ(frontends::renderRow(c, 1, 10),
            "\x1b[1;1H" + yellowOnBlue + "Ж╔←Ы  " + whiteOnBlue + "☺" + greyOnBlack + "   ");
  EXPECT_EQ(frontends::renderRow(c, 2, 3), "\x1b[2;1H" + greyOnBlack + "   ");
}

TEST(TerminalDisplay, LayoutCutsTheTextAndScalesThePictureInSmallTerminals) {
  const std::string small = "screen cut: the terminal is 70 x 20, not 80 x 25";
  const std::string smaller = "picture made smaller: the terminal is 70 x 20, not 80 x 25";
  const struct {
    TerminalSize size;
    bool graphics;
    TerminalLayout expected;
  } cases[] = {
      {{80, 26}, false, {25, 80, 0, ""}},
      {{80, 25}, false, {25, 80, 0, ""}},
      {{120, 40}, false, {25, 80, 0, ""}},
      {{80, 26}, true, {26, 80, 0, ""}},  // the picture takes every row
      {{120, 40}, true, {40, 120, 0, ""}},
      {{70, 20}, false, {19, 70, 20, small}},
      {{70, 30}, false, {25, 70, 26, "screen cut: the terminal is 70 x 30, not 80 x 25"}},
      {{70, 20}, true, {19, 70, 20, smaller}},
      {{40, 20}, true, {19, 40, 20, "picture made smaller: the terminal is 40"}},
  };
  for (const auto& c : cases) {
    const TerminalLayout got = frontends::terminalLayout(c.size, c.graphics);
    EXPECT_EQ(got.rows, c.expected.rows) << c.size.columns << "x" << c.size.rows;
    EXPECT_EQ(got.columns, c.expected.columns) << c.size.columns << "x" << c.size.rows;
    EXPECT_EQ(got.noteRow, c.expected.noteRow) << c.size.columns << "x" << c.size.rows;
    EXPECT_EQ(got.note, c.expected.note) << c.size.columns << "x" << c.size.rows;
  }
}

TEST(TerminalDisplay, ExitLeavesTheCursorBelowTheScreen) {
  EXPECT_EQ(frontends::exitSequence({25, 80, 0, ""}, {80, 30}),
            "\x1b[26;1H\x1b[0m\x1b[J\x1b[?7h\x1b[?25h");
  // No line below: the screen moves up one line.
  EXPECT_EQ(frontends::exitSequence({25, 80, 0, ""}, {80, 25}),
            "\x1b[25;1H\x1b[0m\r\n\x1b[?7h\x1b[?25h");
  EXPECT_EQ(frontends::exitSequence({19, 70, 20, "x"}, {70, 20}),
            "\x1b[20;1H\x1b[0m\x1b[J\x1b[?7h\x1b[?25h");
}

// Terminal output collected in a file.
struct Capture {
  std::FILE* file = std::tmpfile();
  ~Capture() { std::fclose(file); }
  int fd() const { return fileno(file); }
  std::string taken() {
    std::string all;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      all.append(buffer, n);
    std::rewind(file);
    if (::ftruncate(fd(), 0) != 0) ADD_FAILURE() << "cannot empty the captured output";
    return all;
  }
};

// A terminal of 80 x 26 cells that draws pictures as quadrants.
frontends::TerminalDisplay quadrantDisplay(testing_support::TestMachine& t, const Capture& out) {
  return frontends::TerminalDisplay(
      t.machine, out.fd(), nullptr,
      [] {
        return TerminalSize{80, 26};
      },
      frontends::TerminalPictures::Quadrants);
}

TEST(TerminalDisplay, RedrawsOnlyRowsThatChanged) {
  testing_support::TestMachine t;
  Capture out;
  TerminalSize size{80, 26};
  frontends::TerminalDisplay display(t.machine, out.fd(), nullptr, [&] { return size; });
  t.machine.addObserver(&display);
  t.machine.console.write("first"_dos);
  t.machine.keyboard.keyPressed();
  t.machine.waitBegins(dos::WaitKind::Keyboard);
  std::string frame = out.taken();
  EXPECT_EQ(frame.rfind("\x1b[?25l\x1b[?7l" + std::string(26, '\n') + "\x1b[H", 0), 0u);
  EXPECT_NE(frame.find("\x1b[1;1H"), std::string::npos);
  EXPECT_NE(frame.find("\x1b[25;1H"), std::string::npos);

  t.machine.waitBegins(dos::WaitKind::Keyboard);  // nothing changed
  EXPECT_EQ(out.taken(), "");

  t.machine.console.moveCursor(1, 3);
  t.machine.console.write("third"_dos);
  t.machine.waitBegins(dos::WaitKind::Keyboard);
  frame = out.taken();
  EXPECT_NE(frame.find("\x1b[3;1H"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[1;1H"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[4;1H"), std::string::npos);

  size = {60, 10};  // the terminal shrank: everything again, cut
  t.machine.waitBegins(dos::WaitKind::Keyboard);
  frame = out.taken();
  EXPECT_NE(frame.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(frame.find("\x1b[9;1H"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[10;1H\x1b[38"), std::string::npos);
  EXPECT_NE(frame.find("\x1b[10;1H\x1b[0;7mscreen cut: the terminal is 60 x 10"),
            std::string::npos);

  display.finish();
  EXPECT_EQ(out.taken(), "\x1b[10;1H\x1b[0m\x1b[J\x1b[?7h\x1b[?25h");
}

TEST(TerminalDisplay, PictureAsHalfBlocksWhileGraphicsIsOn) {
  testing_support::TestMachine t;
  Capture out;
  frontends::TerminalDisplay display = quadrantDisplay(t, out);
  // How pictures are drawn is asked once the first picture comes, not before.
  int asked = 0;
  display.choosePicturesLater([&asked] {
    ++asked;
    return frontends::TerminalPictures::HalfBlocks;
  });
  t.machine.addObserver(&display);
  t.machine.console.write("text"_dos);
  t.machine.waitBegins(dos::WaitKind::Keyboard);
  out.taken();
  EXPECT_EQ(asked, 0);

  std::int16_t driver = 0, mode = 0;
  t.machine.graphics.InitGraph(driver, mode, "");
  t.machine.graphics.SetBkColor(1);
  t.machine.graphics.SetColor(14);
  t.machine.graphics.Line(0, 0, 639, 0);  // one pixel thin, in the first half row
  t.machine.waitBegins(dos::WaitKind::Keyboard);
  std::string frame = out.taken();
  EXPECT_EQ(asked, 1);
  // A clear screen, then 26 rows of 69 cells from column 6: the thin yellow line, nearer
  // yellow than the blue around it, over blue.
  EXPECT_EQ(frame.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  const std::size_t first = frame.find("\x1b[1;6H\x1b[38;2;");
  ASSERT_NE(first, std::string::npos);
  int r = 0, g = 0, b = 0;
  ASSERT_EQ(std::sscanf(frame.c_str() + first + 13, "%d;%d;%d;48;2;0;0;170m", &r, &g, &b), 3);
  EXPECT_GT(r, 0x80);
  EXPECT_GT(g, 0x80);
  EXPECT_LT(b, 0x80);
  std::string row = "48;2;0;0;170m";
  for (int i = 0; i < 69; ++i) row += "▀";
  EXPECT_NE(frame.find(row, first), std::string::npos);
  EXPECT_NE(frame.find("\x1b[26;6H"), std::string::npos);
  EXPECT_EQ(frame.find("text"), std::string::npos);

  t.machine.graphics.PutPixel(320, 235, 15);  // the lower half of row 13 only
  t.machine.waitBegins(dos::WaitKind::Keyboard);
  frame = out.taken();
  EXPECT_EQ(asked, 1);
  EXPECT_NE(frame.find("\x1b[13;6H"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[12;6H"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[14;6H"), std::string::npos);

  // Back to the text screen: cleared and drawn in full.
  t.machine.graphics.CloseGraph();
  t.machine.waitBegins(dos::WaitKind::Keyboard);
  frame = out.taken();
  EXPECT_EQ(frame.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(frame.find("text"), std::string::npos);
  EXPECT_NE(frame.find("\x1b[25;1H"), std::string::npos);
  EXPECT_EQ(frame.find("▀"), std::string::npos);
}

TEST(TerminalDisplay, BlockPicturesArePacedAndTheLastFrameIsShown) {
  testing_support::TestMachine t;
  Capture out;
  frontends::TerminalDisplay display = quadrantDisplay(t, out);
  t.machine.addObserver(&display);
  std::int16_t driver = 0, mode = 0;
  t.machine.graphics.InitGraph(driver, mode, "");
  // A picture drawn step by step with a delay after each, as the graphs draw (here the top
  // rows in another colour each time): the delays take no time on the virtual clock, so only
  // the pace limits the frames.
  const auto start = std::chrono::steady_clock::now();
  int x = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300)) {
    t.machine.graphics.SetColor(1 + x % 15);
    for (int y = 0; y < 16; ++y) t.machine.graphics.Line(0, y, 639, y);
    t.machine.clock.delay(1);
    ++x;
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  std::string frames = out.taken();
  int count = 0;
  for (std::size_t at = 0; (at = frames.find("\x1b[1;", at)) != std::string::npos; ++at) ++count;
  EXPECT_GE(count, 1);
  EXPECT_LE(count, ms / 33 + 2) << x << " steps in " << ms << " ms";
  // The end shows the last point at once, however soon after the frame before.
  t.machine.graphics.PutPixel(639, 479, 14);
  t.machine.waitBegins(dos::WaitKind::Exit);
  EXPECT_NE(out.taken().find("\x1b[26;"), std::string::npos);
}

TEST(TerminalDisplay, SixelPictureFitsThePixelsOfTheTerminal) {
  testing_support::TestMachine t;
  Capture out;
  TerminalSize size{80, 26};  // pixels unknown: the picture as it is
  frontends::TerminalDisplay display(
      t.machine, out.fd(), nullptr, [&] { return size; }, frontends::TerminalPictures::Sixel);
  t.machine.addObserver(&display);
  std::int16_t driver = 0, mode = 0;
  t.machine.graphics.InitGraph(driver, mode, "");
  t.machine.waitBegins(dos::WaitKind::Keyboard);
  std::string frame = out.taken();
  EXPECT_NE(frame.find("\x1b[1;1H\x1bPq\"1;1;640;480#0;2;0;0;0#0"), std::string::npos);
  EXPECT_NE(frame.find("\x1b\\"), std::string::npos);

  // Cells of 10 x 16 pixels: 25 rows of them (not the last) make 533 x 400, 13 cells in.
  size = {80, 26, 800, 416};
  t.machine.waitBegins(dos::WaitKind::Keyboard);
  frame = out.taken();
  EXPECT_NE(frame.find("\x1b[1;14H\x1bPq\"1;1;533;400#"), std::string::npos);
  t.machine.waitBegins(dos::WaitKind::Keyboard);  // nothing changed
  EXPECT_EQ(out.taken(), "");
}

// A pipe whose write end the test holds.
struct Pipe {
  int fds[2];
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    ::close(fds[0]);
    closeWriter();
  }
  void write(std::string_view bytes) {
    EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void closeWriter() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
};

std::string drain(dos::Host& host) {
  std::string keys;
  while (auto key = host.nextKey()) keys += static_cast<char>(*key);
  return keys;
}

TEST(TerminalDisplay, TerminalHostGivesParsedKeysAndEndsWithItsInput) {
  Pipe pipe;
  frontends::TerminalHost host(pipe.fds[0], nullptr);
  EXPECT_FALSE(host.keyReady());
  pipe.write("\x1b[A");
  EXPECT_TRUE(host.keyReady());
  EXPECT_EQ(host.nextKey(), 0);
  EXPECT_EQ(host.nextKey(), 72);
  pipe.write("\x1b");  // a lone Esc: known once the rest does not come
  EXPECT_EQ(host.nextKey(), 27);
  pipe.write("q\r\xd1\x8f\x7f");
  pipe.closeWriter();
  EXPECT_EQ(drain(host), "q\r\xef\b");
  EXPECT_TRUE(host.keyReady());  // at the end nextKey answers at once
  EXPECT_EQ(host.nextKey(), std::nullopt);
}

TEST(TerminalDisplay, DeviceAttributesAnswerIsTakenOutOfTheKeys) {
  Pipe in, out;
  frontends::TerminalHost host(in.fds[0], nullptr);
  in.write("a\x1b[?62;4;22cb");  // a key typed before the answer and one after it
  EXPECT_EQ(host.askDeviceAttributes(out.fds[1], 1000), "62;4;22");
  char query[8] = {};
  EXPECT_EQ(::read(out.fds[0], query, sizeof query), 3);
  EXPECT_EQ(std::string(query), "\x1b[c");
  EXPECT_EQ(host.nextKey(), 'a');
  EXPECT_EQ(host.nextKey(), 'b');

  // No answer in time: none; one that comes late is no key.
  EXPECT_EQ(host.askDeviceAttributes(out.fds[1], 20), std::nullopt);
  in.write("\x1b[?1;2cz");
  EXPECT_EQ(host.nextKey(), 'z');
}

TEST(TerminalDisplay, HeadlessHostTakesEachByteAsAKey) {
  Pipe pipe;
  frontends::ByteKeysHost host(pipe.fds[0]);
  EXPECT_FALSE(host.keyReady());
  pipe.write(std::string("a\0H\x1b\r", 5));
  EXPECT_TRUE(host.keyReady());
  pipe.closeWriter();
  EXPECT_EQ(drain(host), std::string("a\0H\x1b\r", 5));
  EXPECT_TRUE(host.keyReady());
  EXPECT_EQ(host.nextKey(), std::nullopt);
}

}  // namespace
