#include "viewer/slide_files.h"

#include "pieces/open_failure.h"
#include "platform/machine.h"
#include "platform/run_time_stop.h"

namespace {

constexpr std::size_t kCaptionLineLength = 60;
constexpr int kCaptionLineStep = 22;
constexpr int kCaptionTopFromBottom = 220;

// A slide that ends before its last row stops the program: the read error is not checked.
std::uint16_t readSlideWord(dos::WordFile& file) {
  const std::uint16_t word = file.readWord();
  if (const int code = file.ioResult(); code != 0) dos::runTimeStop(code);
  return word;
}

}  // namespace

std::string slideName(int topic, int slide) {
  return "P" + std::to_string(topic) + std::to_string(slide);
}

std::string captionName(int topic) {
  return "TT" + std::to_string(topic);
}

void drawSlide(dos::Machine& machine, std::string_view fileName, int x, int y, int ink, int paper,
               SlideGeometry& geometry) {
  dos::WordFile file;
  if (const int code = file.open(machine.files, fileName); code != 0) {
    writeOpenFailure(machine.console, code);
    machine.keyboard.waitUntilKeyPressed();
    return;
  }
  geometry.maxColumn = readSlideWord(file);
  geometry.maxRow = static_cast<std::int16_t>(readSlideWord(file));
  const int wordsPerRow = geometry.maxColumn / 16 + 1;
  dos::Graphics& g = machine.graphics;
  // Rows past the screen are still read: a slide that ends early stops however it is placed.
  for (int row = y; row <= y + geometry.maxRow; ++row) {
    int column = x;
    for (int w = 0; w < wordsPerRow; ++w) {
      const std::uint16_t word = readSlideWord(file);
      for (int bit = 0; bit < 16; ++bit, ++column)
        g.PutPixel(column, row, (word >> bit) & 1 ? ink : paper);
    }
  }
}

void drawCaption(dos::Machine& machine, std::string_view fileName, int x) {
  dos::TextFile file;
  if (const int code = file.open(machine.files, fileName); code != 0)
    dos::runTimeStopOpening(code, machine.files, fileName);
  int y = machine.graphics.GetMaxY() - kCaptionTopFromBottom;
  while (!file.eof()) {
    // The rest of a longer line is dropped, as a read into a 60-character string does.
    const std::string line = file.readString(kCaptionLineLength);
    file.skipLine();
    if (const int code = file.ioResult(); code != 0) dos::runTimeStop(code);
    machine.graphics.OutTextXY(x, y, line);
    y += kCaptionLineStep;
  }
}
