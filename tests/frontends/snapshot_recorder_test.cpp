// Whole runs through launch() with --display=headless --fast --snapshots, checked file by file.
#include "frontends/snapshot_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "frontends/launch_helpers.h"
#include "frontends/png_writer.h"
#include "platform/code_page_866.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/run_time_stop.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using frontends_test::launchWith;
using testing_support::readFile;

// Each test gets its own temporary folder. `folder` must be declared before `dir`, whose initial
// value is built from its path.
struct SnapshotRun : ::testing::Test {
  testing_support::TempFolder folder;
  fs::path dir = folder.path() / "snaps" / "deep";  // made by the recorder

  // Returns the status of the launch, which is the program's own result when it returns normally
  // and another number when it ends by an exception.
  int run(const std::function<int(dos::Machine&)>& program) {
    return launchWith({"--display=headless", "--fast", "--snapshots=" + dir.string()}, program);
  }
  std::string file(const std::string& name) const { return readFile(dir / name); }
  std::vector<std::string> events() const {
    std::vector<std::string> lines;
    std::istringstream in(file("events.jsonl"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// Each row is 80 spaces and a newline, 81 bytes, the layout of a text snapshot; offsets into such
// a file are therefore multiples of 81.
std::string blankLines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(80, ' ') + "\n";
  return s;
}

TEST_F(SnapshotRun, TextShowsGlyphsOfEveryByteAndAttrTheColours) {
  ASSERT_EQ(run([](dos::Machine& m) {
              auto& c = m.console;
              c.setBackground(1);
              c.setTextColor(14);
              c.write("Жж"_dos);    // Cyrillic
              c.writeChar(1);       // ☺
              c.writeChar(201);     // ╔
              c.writeChar(0);       // blank
              c.writeChar(255);     // blank
              c.writeChar(127);     // ⌂
              c.writeChar(9);       // ○: shows its glyph
              c.setBackground(12);  // only the low three bits: 4
              c.setTextColor(10);
              c.write("A~"_dos);
              // Beginning a wait is what takes a snapshot, so 00001 shows the screen as it stands
              // here, before the exit takes another.
              m.waitBegins(dos::WaitKind::Key);
              return 0;
            }),
            0);
  const std::string row1 = "Жж☺╔  ⌂○A~" + std::string(70, ' ') + "\n";
  EXPECT_EQ(file("00001.txt"), row1 + blankLines(24));
  // Two hex digits for each cell, background first and text colour second: yellow 14 on blue 1 is
  // 1e for the first eight cells, and 10 on 4 is 4a for the last two. The 70 cells left keep 07,
  // grey on black.
  const std::string attr1 = std::string("1e1e1e1e1e1e1e1e") + "4a4a" + [] {
    std::string s;
    for (int i = 0; i < 70; ++i) s += "07";
    return s;
  }() + "\n";
  const std::string attr = file("00001.attr");
  // A row is 80 cells of two digits and a newline, 161 bytes, and there are 25 rows.
  ASSERT_EQ(attr.size(), 25u * 161u);
  EXPECT_EQ(attr.substr(0, 161), attr1);
  std::string blankAttrRow;
  for (int i = 0; i < 80; ++i) blankAttrRow += "07";
  EXPECT_EQ(attr.substr(161, 161), blankAttrRow + "\n");
  EXPECT_FALSE(fs::exists(dir / "00001.png"));
}

TEST_F(SnapshotRun, PngOnlyWhileGraphicsIsShown) {
  ASSERT_EQ(run([](dos::Machine& m) {
              m.waitBegins(dos::WaitKind::Key);  // 1: text
              std::int16_t driver = 0, mode = 0;
              m.graphics.InitGraph(driver, mode, "");
              m.graphics.PutPixel(10, 20, 4);
              for (int c = 0; c < 16; ++c) m.graphics.PutPixel(100 + c, 7, c);
              // Set after the pixels are drawn, yet it also changes those of colour 0: the check
              // below expects palette entry 1 where c is 0.
              m.graphics.SetBkColor(1);
              m.waitBegins(dos::WaitKind::Pause);  // 2: graphics
              m.graphics.CloseGraph();
              return 0;  // 3: the exit, text again
            }),
            0);
  EXPECT_FALSE(fs::exists(dir / "00001.png"));
  EXPECT_FALSE(fs::exists(dir / "00003.png"));
  const auto p = testing_support::readPng((dir / "00002.png").string());
  ASSERT_TRUE(p);
  ASSERT_EQ(p->width, 640);
  ASSERT_EQ(p->height, 480);
  EXPECT_EQ(p->at(10, 20), 0xAA0000u);
  EXPECT_EQ(p->at(0, 0), 0x0000AAu);  // undrawn: the background colour
  // Every colour as a person sees it, at even and odd columns (two pixels share a byte of the
  // file, which keeps the 16 colours as a palette of 4-bit numbers).
  for (int c = 0; c < 16; ++c)
    EXPECT_EQ(p->at(100 + c, 7), dos::kPaletteRgb[c == 0 ? 1 : c]) << "colour " << c;
  // In a PNG the signature takes 8 bytes, the header chunk's length and type 8 more, and width and
  // height another 8, so the bit depth is at offset 24 and the colour type at 25. The size check
  // keeps both reads inside the file.
  const std::string png = file("00002.png");
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png[24], 4);  // bit depth
  EXPECT_EQ(png[25], 3);  // palette colours
  const auto lines = events();
  // Three snapshots and the closing exit line; lines[1] and lines[2] are the second and third
  // snapshots.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1].find(R"("mode": "graphics")"), std::string::npos);
  EXPECT_NE(lines[2].find(R"("mode": "text")"), std::string::npos);
}

TEST_F(SnapshotRun, EventsCarryVirtualTimesTonesAndTheExitLast) {
  ASSERT_EQ(run([this](dos::Machine& m) {
              // Column first, then row. Writing two characters later moves the column from 4 to 6,
              // as the second snapshot shows.
              m.console.moveCursor(4, 13);
              m.waitBegins(dos::WaitKind::Key);
              m.clock.delay(3500);
              // A tone is logged once its length is known, with the time it began: on at 3500 and
              // off 10 ms later gives "ms": 3500, "for": 10.
              m.clock.toneOn(3220);
              m.clock.delay(10);
              m.clock.toneOff();
              m.console.write("ab"_dos);
              // Each line is on disk at once: a killed run leaves what it had.
              EXPECT_EQ(
                  readFile(dir / "events.jsonl"),
                  R"({"snapshot": 1, "ms": 0, "wait": "key", "mode": "text", "cursor": [4, 13]})"
                  "\n"
                  R"({"tone": 3220, "ms": 3500, "for": 10})"
                  "\n");
              m.waitBegins(dos::WaitKind::Pause);
              m.clock.delay(250);
              return 3;
            }),
            3);
  // The times are sums of the delays alone: 3500 + 10 = 3510 at the pause, and 250 more make 3760
  // at the exit. Comparing the whole list also fixes the order, with the exit line after the last
  // snapshot.
  const std::vector<std::string> expected = {
      R"({"snapshot": 1, "ms": 0, "wait": "key", "mode": "text", "cursor": [4, 13]})",
      R"({"tone": 3220, "ms": 3500, "for": 10})",
      R"({"snapshot": 2, "ms": 3510, "wait": "pause", "mode": "text", "cursor": [6, 13]})",
      R"({"snapshot": 3, "ms": 3760, "wait": "exit", "mode": "text", "cursor": [6, 13]})",
      R"({"exit": 3, "ms": 3760})",
  };
  EXPECT_EQ(events(), expected);
  EXPECT_TRUE(fs::exists(dir / "00003.txt"));
  EXPECT_FALSE(fs::exists(dir / "00004.txt"));
}

TEST_F(SnapshotRun, RuntimeErrorStandsOnTheScreenAndIsTheStatus) {
  testing::internal::CaptureStderr();
  const int status = run([](dos::Machine& m) -> int {
    m.console.write("abc"_dos);
    m.console.endLine();
    m.console.write("x"_dos);
    // The stop is thrown out of the program with the cursor in column 2 of the second row, so the
    // message is expected to follow the x directly.
    throw dos::RunTimeStop(106);
  });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Runtime error 106\n");
  EXPECT_EQ(status, 106);
  const std::string text = file("00001.txt");
  // The second row starts at byte 81, after 80 characters and a newline. The x and the 17
  // characters of the message fill 18 columns, which leaves 62 blanks.
  EXPECT_EQ(text.substr(81, 81), "xRuntime error 106" + std::string(62, ' ') + "\n");
  const auto lines = events();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            R"({"snapshot": 1, "ms": 0, "wait": "exit", "mode": "text", "cursor": [1, 3]})");
  EXPECT_EQ(lines[1], R"({"exit": 106, "ms": 0})");
}

TEST_F(SnapshotRun, EndedKeyboardStopsWithItsExplanation) {
  testing::internal::CaptureStderr();
  const int status = run([](dos::Machine& m) -> int {
    // The attempt to read takes the first snapshot, marked "keyboard", and the stop takes the
    // second, marked "exit"; with the exit line that makes three events.
    m.keyboard.readKey();  // kestrel has no keyboard headless
    return 0;
  });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "kestrel: keyboard input has ended; the program stops here\n");
  EXPECT_EQ(file("00002.txt"), blankLines(25));  // the line is not on the screen
  const auto lines = events();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(R"("wait": "keyboard")"), std::string::npos);
  EXPECT_NE(lines[1].find(R"("wait": "exit")"), std::string::npos);
  EXPECT_EQ(lines[2], R"({"exit": 1, "ms": 0})");
}

TEST_F(SnapshotRun, OutOfMemoryIsOneLineAndAStatus) {
  testing::internal::CaptureStderr();
  // Thrown by hand, so the test needs no real shortage of memory; the status 203 must appear in
  // the log as well.
  const int status = run([](dos::Machine&) -> int { throw std::bad_alloc(); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "kestrel: out of memory\n");
  EXPECT_EQ(status, 203);
  EXPECT_EQ(events().back(), R"({"exit": 203, "ms": 0})");
}

TEST_F(SnapshotRun, ARunIntoTheFolderOfAnEarlierRunReplacesItsFiles) {
  // Two waits and the exit leave snapshots 1 to 3. The second run takes only the one at its exit,
  // so numbers 2 and 3 must be gone afterwards.
  ASSERT_EQ(run([](dos::Machine& m) {
              m.waitBegins(dos::WaitKind::Key);
              m.waitBegins(dos::WaitKind::Key);
              return 0;
            }),
            0);
  ASSERT_TRUE(fs::exists(dir / "00003.txt"));
  ASSERT_EQ(run([](dos::Machine& m) {
              m.console.write("again"_dos);
              return 0;
            }),
            0);
  EXPECT_EQ(file("00001.txt").substr(0, 5), "again");
  EXPECT_FALSE(fs::exists(dir / "00002.txt"));
  EXPECT_FALSE(fs::exists(dir / "00003.attr"));
  // One snapshot and the exit: the log was started afresh, not continued after the earlier run's
  // lines.
  EXPECT_EQ(events().size(), 2u);
  // Only the run's own files: no temporary one is left.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before they are compared with
  // the full list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{std::string(frontends::SnapshotRecorder::kMarkerName),
                                             "00001.attr", "00001.txt", "events.jsonl"}));
}

TEST_F(SnapshotRun, AFolderThatCannotBeMadeEndsWithStatusTwo) {
  // A plain file stands where a parent folder is needed, so the system refuses to make anything
  // below it and gives the reason quoted in the message.
  folder.write("plain", "a file");
  // Set only inside the program, so it tells whether the launch stopped before running it.
  bool ran = false;
  testing::internal::CaptureStderr();
  const int status =
      launchWith({"--display=headless", "--snapshots=" + (folder.path() / "plain" / "x").string()},
                 [&](dos::Machine&) {
                   ran = true;
                   return 0;
                 });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(err, "kestrel: cannot open the snapshot folder '" +
                     (folder.path() / "plain" / "x").string() + "': Not a directory\n");
}

// The 4-bit palette pictures: two pixels a byte, the left one high, and an odd width's last
// byte half used; pixels too few for the size are refused.
TEST(SnapshotPng, APalettePictureReadsBackAsItsColours) {
  // Widths 1 and 5 end each row on a half-used byte, and 16 fills its bytes exactly.
  for (const int width : {1, 5, 16}) {
    SCOPED_TRACE(width);
    const int height = 3;
    std::vector<std::uint8_t> colors;
    // Steps of 7 modulo 16 run 0, 7, 14, 5, 12 and so on, and meet all 16 colours before
    // repeating. Neighbours always differ, so swapped halves of a byte would show.
    for (int i = 0; i < width * height; ++i)
      colors.push_back(static_cast<std::uint8_t>(i * 7 % 16));
    std::string png;
    ASSERT_TRUE(frontends::encodePalettePng(width, height, colors, dos::kPaletteRgb, png));
    testing_support::TempFolder folder;
    folder.write("p.png", png);
    const auto image = testing_support::readPng((folder.path() / "p.png").string());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, width);
    ASSERT_EQ(image->height, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        EXPECT_EQ(image->at(x, y),
                  dos::kPaletteRgb[colors[static_cast<std::size_t>(y * width + x)]])
            << x << "," << y;
    // One pixel fewer than width * height must already be refused.
    colors.pop_back();
    EXPECT_FALSE(frontends::encodePalettePng(width, height, colors, dos::kPaletteRgb, png));
  }
}

}  // namespace
