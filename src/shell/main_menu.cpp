/*
 * Draws the main menu, moves its bar and starts the chosen action, over and over until the end
 * entry is taken. The screen row in menuRow is also the choice: readMenuKeys leaves it for the
 * switch in mainMenuLoop, with 0 for no choice. Each round redraws the whole screen, because the
 * actions are free to overwrite it. The bar then starts from menuHomeRow, which only Esc changes
 * here.
 */
#include "shell/main_menu.h"

#include "fields/plot_fields.h"
#include "graphs/plot_graphs.h"
#include "pieces/draw_frame.h"
#include "platform/code_page_866.h"
#include "platform/keyboard.h"
#include "platform/printable_name.h"
#include "shell/colour_setup.h"
#include "shell/context_help.h"
#include "shell/file_chooser.h"
#include "shell/kestrel.h"
#include "shell/settings_table.h"
#include "shell/text_file_viewer.h"

namespace {

// These rows serve as screen rows, as the base of the kEntries index and as the case labels in
// mainMenuLoop, so a new entry must change all of them together.
constexpr int kFirstRow = 7, kLastRow = 13;
using dos::keys::kEnter, dos::keys::kEsc, dos::keys::kUp, dos::keys::kDown, dos::keys::kF1;

constexpr std::string_view kEntries[] = {
    " Конец pаботы                   "_dos,  // 7
    " Инстpукция пользователя        "_dos,  // 8
    " Настройка                      "_dos,  // 9
    " Просмотр текущего файла        "_dos,  // 10
    " Постpоение полей               "_dos,  // 11
    " Постpоение гpафиков            "_dos,  // 12
    " Выбор текущего файла           "_dos,  // 13
};

void setMenuColors(Kestrel& k) {
  k.console().setBackground(k.state.colors.menuBackground);
  k.console().setTextColor(k.state.colors.menuText);
}

// Reads keys until Enter (or Esc, which chooses nothing); leaves menuRow on the choice.
void readMenuKeys(Kestrel& k) {
  ProgramState& s = k.state;
  std::uint8_t key;
  do {
    key = k.script.readScriptKey();
    if (key == 0) {
      // An extended key arrives as 0 followed by its code, so it takes a second read.
      key = k.script.readScriptKey();
      if (key == kUp) {
        moveMenuBar(k, -1);
      } else if (key == kDown) {
        moveMenuBar(k, +1);
      } else if (key == kF1) {
        s.helpMode = true;
      }
    }
    if (key == kEsc) {
      s.helpMode = false;
      // Esc keeps the bar's row for the next drawing, then leaves through the Enter path with row
      // 0, which matches no entry.
      s.menuHomeRow = s.menuRow;
      key = kEnter;
      s.menuRow = 0;
    }
    // While help is on, this runs after every key, so the panel follows the bar.
    if (s.helpMode) showContextHelp(k, s.menuRow);
  } while (key != kEnter);
}

void plotCurrentFile(Kestrel& k, std::string_view announcement,
                     void (*driver)(Kestrel&, const std::string&)) {
  auto& console = k.console();
  const std::string path = currentFilePath(k.state);
  console.clearWindow();
  console.moveCursor(10, 10);
  console.write(announcement);
  // Only the shown text goes through screenName; the driver gets the path unchanged.
  console.write(screenName(path));
  console.endLine();
  k.machine.clock.delay(1000);
  driver(k, path);
}

}  // namespace

std::string_view menuEntryText(int row) {
  // Row 10, for example, gives index 3; the check keeps row 0 and other strays out of the array.
  if (row < kFirstRow || row > kLastRow) return {};
  return kEntries[row - kFirstRow];
}

void writeMenuEntry(Kestrel& k) {
  k.console().moveCursor(4, k.state.menuRow);
  k.console().write(menuEntryText(k.state.menuRow));
}

void moveMenuBar(Kestrel& k, int delta) {
  ProgramState& s = k.state;
  // The menu colours must be in force on entry, since rewriting the old row in them is what
  // removes the bar.
  writeMenuEntry(k);
  s.menuRow = static_cast<std::int16_t>(s.menuRow + delta);
  // The bar wraps: up from 7 gives 6 and so 13, down from 13 gives 14 and so 7.
  if (s.menuRow < kFirstRow) s.menuRow = kLastRow;
  if (s.menuRow > kLastRow) s.menuRow = kFirstRow;
  k.console().setBackground(s.colors.menuInverseBackground);
  k.console().setTextColor(s.colors.menuInverseText);
  writeMenuEntry(k);
  setMenuColors(k);
}

void drawMainMenu(Kestrel& k) {
  auto& console = k.console();
  setMenuColors(k);
  console.clearWindow();
  drawFrame(console, 2, 2, 79, 23);
  console.moveCursor(10, 3);
  console.write(" P R O G R A M   G R A P H Z E V"_dos);
  console.endLine();
  console.moveCursor(10, 5);
  console.write(" основное меню"_dos);
  console.endLine();
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    console.moveCursor(4, row);
    console.write(menuEntryText(row));
  }
  k.state.helpMode = false;
  k.state.menuRow = k.state.menuHomeRow;
  // A step of 0 leaves the row alone and just paints the bar on it.
  moveMenuBar(k, 0);
}

void plotGraphsOfCurrentFile(Kestrel& k) {
  plotCurrentFile(k, "Строим график по данным файла "_dos, plotGraphs);
}

void plotFieldsOfCurrentFile(Kestrel& k) {
  plotCurrentFile(k, "Строим поле по данным файла "_dos, plotFields);
}

void mainMenuLoop(Kestrel& k) {
  for (;;) {
    drawMainMenu(k);
    readMenuKeys(k);
    switch (k.state.menuRow) {
      case 7:
        return;
      case 8:
        showUserInstructions(k);
        break;
      case 9:
        editSettings(k);
        break;
      case 10:
        viewCurrentFile(k);
        break;
      case 11:
        plotFieldsOfCurrentFile(k);
        break;
      case 12:
        plotGraphsOfCurrentFile(k);
        break;
      case 13:
        chooseCurrentFile(k);
        break;
      default:
        // Row 0 after Esc ends here, and the menu is simply drawn again.
        break;
    }
    k.console().clearWindow();
  }
}
