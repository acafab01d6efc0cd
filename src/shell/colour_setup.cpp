#include "shell/colour_setup.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "pieces/draw_frame.h"
#include "platform/code_page_866.h"
#include "platform/keyboard.h"
#include "shell/kestrel.h"

namespace {

using dos::keys::kEnter;

// A key letter of a panel: where it stands, the colour it steps and the range it wraps in.
struct ColourKey {
  char letter;
  int column, row;
  std::int16_t ColorSettings::*member;
  int range;  // 8 for a background, 16 for a text colour
};

// A sample line: the colour it is written in, and for panel 1 the background behind it.
struct SampleLine {
  std::string_view text;
  std::int16_t ColorSettings::*color;
  std::int16_t ColorSettings::*background;  // nullptr: the panel's own background
};

struct Panel {
  int top, bottom;  // sample window rows (columns 3 to 40)
  std::int16_t ColorSettings::*background;
  std::vector<ColourKey> keys;
  std::vector<SampleLine> lines;
  int promptRow;
};

using CS = ColorSettings;

const std::vector<Panel>& panels() {
  static const std::vector<Panel> all = {
      {3,
       6,
       &CS::menuBackground,
       {{'f', 45, 3, &CS::menuBackground, 8},
        {'n', 45, 5, &CS::menuInverseBackground, 8},
        {'c', 55, 3, &CS::menuText, 16},
        {'s', 55, 4, &CS::menuHighlight, 16},
        {'i', 55, 5, &CS::menuInverseText, 16},
        {'j', 55, 6, &CS::menuInverseHighlight, 16}},
       {{"   Основной текст"_dos, &CS::menuText, nullptr},
        {"   Текст, выделенный цветом"_dos, &CS::menuHighlight, nullptr},
        {"   Инвеpсный основной текст"_dos, &CS::menuInverseText, &CS::menuInverseBackground},
        {"   Инвеpсный выделенный текст"_dos, &CS::menuInverseHighlight,
         &CS::menuInverseBackground}},
       8},
      {10,
       12,
       &CS::graphBackground,
       {{'f', 45, 10, &CS::graphBackground, 8},
        {'g', 55, 10, &CS::graphCurveColor, 16},
        {'s', 55, 11, &CS::graphGridColor, 16},
        {'c', 55, 12, &CS::graphSymbolColor, 16}},
       {{"   Постpоение гpафиков"_dos, &CS::graphCurveColor, nullptr},
        {"   Изобpажение сетки"_dos, &CS::graphGridColor, nullptr},
        {"   Изобpажение символов"_dos, &CS::graphSymbolColor, nullptr}},
       14},
      {16,
       18,
       &CS::fieldBackground,
       {{'f', 45, 16, &CS::fieldBackground, 8},
        {'p', 55, 16, &CS::fieldColdColor, 16},
        {'q', 55, 17, &CS::fieldHotColor, 16},
        {'c', 55, 18, &CS::fieldSymbolColor, 16}},
       {{"   Цвет \"холодной\" точки"_dos, &CS::fieldColdColor, nullptr},
        {"   Цвет \"гоpячей\" точки"_dos, &CS::fieldHotColor, nullptr},
        {"   Изобpажение символов"_dos, &CS::fieldSymbolColor, nullptr}},
       21},
  };
  return all;
}

constexpr std::string_view kHeading = " ф о н     ц в е т "_dos;
constexpr std::string_view kPrompt = "Hажмите <ENTER> после установки"_dos;

void writeAt(dos::Console& console, int column, int row, std::string_view text) {
  console.moveCursor(column, row);
  console.write(text);
}

// Key letters, prompt and frame in white on black; then the sample window is set.
void drawPanelFrame(Kestrel& k, const Panel& panel) {
  auto& console = k.console();
  console.setBackground(dos::Black);
  console.setTextColor(dos::White);
  for (const ColourKey& key : panel.keys) {
    console.moveCursor(key.column, key.row);
    console.writeChar(static_cast<std::uint8_t>(key.letter));
  }
  writeAt(console, 4, panel.promptRow, kPrompt);
  drawFrame(console, 3, panel.top, 40, panel.bottom);
  console.setWindow(3, panel.top, 40, panel.bottom);
}

// The sample, redrawn before every key; the last line has no line end so the window does not
// scroll.
void drawSample(Kestrel& k, const Panel& panel) {
  auto& console = k.console();
  ColorSettings& colors = k.state.colors;
  console.setBackground(colors.*panel.background);
  console.clearWindow();
  for (std::size_t i = 0; i < panel.lines.size(); ++i) {
    const SampleLine& line = panel.lines[i];
    if (line.background) console.setBackground(colors.*line.background);
    console.setTextColor(colors.*line.color);
    console.write(line.text);
    if (i + 1 < panel.lines.size()) console.endLine();
  }
}

void runPanel(Kestrel& k, const Panel& panel) {
  ColorSettings& colors = k.state.colors;
  drawPanelFrame(k, panel);
  std::uint8_t key;
  do {
    drawSample(k, panel);
    key = k.script.readScriptKey();
    for (const ColourKey& ck : panel.keys) {
      if (key != static_cast<std::uint8_t>(ck.letter)) continue;
      std::int16_t& value = colors.*ck.member;
      value = static_cast<std::int16_t>((value + 1) % ck.range);
    }
  } while (key != kEnter);
  k.console().setWindow(1, 1, dos::Console::kColumns, dos::Console::kRows);
}

}  // namespace

void setupColors(Kestrel& k) {
  auto& console = k.console();
  const std::vector<Panel>& all = panels();

  console.clearWindow();
  console.write("   УСТАHОВКА ЦВЕТА ДЛЯ МЕHЮ И ПАHЕЛЕЙ"_dos);
  writeAt(console, 43, 2, kHeading);
  runPanel(k, all[0]);

  // The next titles come in the colours of the last sample line before them.
  writeAt(console, 4, 8, "УСТАHОВКА ЦВЕТА ДЛЯ ГРАФИКИ            "_dos);
  writeAt(console, 43, 9, kHeading);
  runPanel(k, all[1]);

  writeAt(console, 4, 14, "УСТАHОВКА ЦВЕТА ДЛЯ ПОЛЕЙ            "_dos);
  writeAt(console, 43, 15, kHeading);
  runPanel(k, all[2]);
}
