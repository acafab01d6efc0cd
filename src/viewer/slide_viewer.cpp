/*
 * Shows a menu of seven topics on the text screen and, on Enter, one topic as pairs of slides on
 * the graphics screen. runViewer keeps a SlideViewer for the length of one call; its run loop
 * passes Up and Down to moveHighlight and Enter to showTopic. The highlighted screen row,
 * currentTopicRow_, is the only menu state, and topic numbers and title indexes are worked out
 * from it. The title screen is redrawn after each topic, because showTopic switches to graphics or
 * writes an error over the menu.
 */
#include "viewer/slide_viewer.h"

#include <array>
#include <string>

#include "pieces/color_settings.h"
#include "pieces/draw_frame.h"
#include "platform/code_page_866.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "viewer/slide_files.h"

namespace {

constexpr int kTopics = 7;
constexpr int kSlidesPerTopic = 8;
constexpr int kFirstTopicRow = 7;
constexpr int kLastTopicRow = kFirstTopicRow + kTopics - 1;
constexpr int kTopicColumn = 11;
using dos::keys::kEnter, dos::keys::kEsc, dos::keys::kExtended, dos::keys::kUp, dos::keys::kDown;

constexpr std::string_view kCreditLine = "Slides of convection studies by the flow solver ZEV";

ColorSettings viewerColors() {
  ColorSettings c;
  c.menuBackground = 1;
  c.menuText = 10;
  c.menuHighlight = 14;
  c.menuInverseBackground = 7;
  c.menuInverseText = 1;
  c.menuInverseHighlight = 12;
  c.fieldBackground = 1;
  return c;
}

class SlideViewer {
 public:
  SlideViewer(dos::Machine& machine, const ViewerBuild& build)
      : m_(machine), console_(machine.console), build_(build), colors_(viewerColors()) {
    for (int t = 1; t <= kTopics; ++t) {
      captionNames_[t - 1] = captionName(t);
      for (int s = 1; s <= kSlidesPerTopic; ++s) slideNames_[t - 1][s - 1] = slideName(t, s);
    }
  }

  int run() {
    drawTitleScreen();
    for (;;) {
      const std::uint8_t key = m_.keyboard.readKey();
      if (key == kExtended) {
        // The pair is one key: its second code is never taken as Esc or Enter.
        const std::uint8_t code = m_.keyboard.readKey();
        if (code == kUp) moveHighlight(-1);
        if (code == kDown) moveHighlight(+1);
        continue;
      }
      if (key == kEsc) return 0;
      if (key == kEnter) {
        // Rows start at 7 and topics at 1, so row 9 gives 9 - 7 + 1 = topic 3.
        const int topic = currentTopicRow_ - kFirstTopicRow + 1;
        showTopic(topic, topicColors(build_, topic));
        drawTitleScreen();
      }
    }
  }

 private:
  void drawTitleScreen() {
    console_.setBackground(colors_.menuBackground);
    console_.setTextColor(colors_.menuText);
    console_.clearWindow();
    drawFrame(console_, 2, 2, 79, 23);
    console_.moveCursor(25, 3);
    console_.write(" F L O W   G A L L E R Y ");
    console_.endLine();
    console_.setTextColor(colors_.menuInverseHighlight);
    console_.moveCursor(20, 5);
    console_.write(kCreditLine);
    console_.endLine();
    console_.moveCursor(32, 22);
    console_.write("<ESC> - Exit");
    console_.setTextColor(colors_.menuHighlight);
    for (int row = kFirstTopicRow; row <= kLastTopicRow; ++row) {
      console_.moveCursor(kTopicColumn, row);
      console_.write(build_.topicTitles[static_cast<std::size_t>(row - kFirstTopicRow)]);
    }
    // The reset has to come before moveHighlight(0), which paints whichever row is current.
    // Without it the topic just viewed stays highlighted.
    if (build_.resetHighlightOnReturn) currentTopicRow_ = kFirstTopicRow;
    moveHighlight(0);
  }

  void drawTopicLine() {
    console_.moveCursor(kTopicColumn, currentTopicRow_);
    console_.write(build_.topicTitles[static_cast<std::size_t>(currentTopicRow_ - kFirstTopicRow)]);
  }

  // Expects the normal menu colours to be set on entry, since the first drawTopicLine repaints the
  // old row with them; they are set again at the end for the next call. A step of 0 just paints
  // the highlight. Steps of one wrap round: up from row 7 gives 6, which becomes 13.
  void moveHighlight(int step) {
    drawTopicLine();
    currentTopicRow_ += step;
    if (currentTopicRow_ < kFirstTopicRow) currentTopicRow_ = kLastTopicRow;
    if (currentTopicRow_ > kLastTopicRow) currentTopicRow_ = kFirstTopicRow;
    console_.setBackground(colors_.menuInverseBackground);
    console_.setTextColor(colors_.menuInverseText);
    drawTopicLine();
    console_.setBackground(colors_.menuBackground);
    console_.setTextColor(colors_.menuHighlight);
  }

  void showTopic(int topic, TopicColors colors) {
    dos::Graphics& g = m_.graphics;
    std::int16_t driver = dos::Detect, mode = 0;
    g.InitGraph(driver, mode, build_.driverDirectory);
    if (g.GraphResult() != dos::grOk) {
      console_.write("Не могу перейти в графический режим! Press any key"_dos);
      console_.endLine();
      // The key is waited for but not read, so run takes it as its next menu key.
      m_.keyboard.waitUntilKeyPressed();
      return;
    }
    g.SetBkColor(colors_.fieldBackground);
    g.SetTextStyle(dos::DefaultFont, dos::HorizDir, 2);
    g.SetColor(12);
    g.OutTextXY(50, g.GetMaxY() - 20, "Press ENTER          ESC - Exit");
    // drawCaption uses the current colour and text style, so this must follow the prompt, which is
    // drawn in 12.
    g.SetColor(15);
    const std::size_t t = static_cast<std::size_t>(topic - 1);
    drawCaption(m_, captionNames_[t], build_.captionX);
    SlideGeometry geometry;
    for (int s = 1;;) {
      drawSlide(m_, slideNames_[t][static_cast<std::size_t>(s - 1)], 1, 1, colors.leftInk,
                colors.leftPaper, geometry);
      if (topic == 7 && s == 7) colors.rightPaper = 12;
      // The left slide's header places the right one: a maxColumn of 319 puts it at x = 334. If
      // the left file did not open, geometry still holds the previous slide's header, or zeros in
      // the first pair.
      drawSlide(m_, slideNames_[t][static_cast<std::size_t>(s)], geometry.maxColumn + 15, 1,
                colors.rightInk, colors.rightPaper, geometry);
      s += 2;
      const std::uint8_t key = m_.keyboard.readKey();
      // s already points at the next pair here; after the fourth pair it is 9, so whatever key
      // follows ends the topic.
      if (s > kSlidesPerTopic || key == kEsc) break;
    }
    g.CloseGraph();
  }

  dos::Machine& m_;
  dos::Console& console_;
  // Held by reference, so the build must outlive the viewer.
  const ViewerBuild& build_;
  ColorSettings colors_;
  std::array<std::string, kTopics> captionNames_;
  std::array<std::array<std::string, kSlidesPerTopic>, kTopics> slideNames_;
  int currentTopicRow_ = kFirstTopicRow;
};

}  // namespace

int runViewer(dos::Machine& machine, const ViewerBuild& build) {
  return SlideViewer(machine, build).run();
}
