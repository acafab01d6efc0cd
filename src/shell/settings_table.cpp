#include "shell/settings_table.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "pieces/draw_frame.h"
#include "platform/code_page_866.h"
#include "platform/keyboard.h"
#include "platform/pascal_format.h"
#include "platform/printable_name.h"
#include "shell/colour_setup.h"
#include "shell/kestrel.h"

namespace {

using dos::keys::kEnter, dos::keys::kEsc, dos::keys::kUp, dos::keys::kDown, dos::keys::kSpace;
constexpr int kFirstRow = 10, kOkRow = 16;
constexpr std::size_t kMaxLength = 40;

constexpr std::string_view kLabels[] = {
    "sg - путь к графическому драйверу - "_dos,  // 10
    "Gd - графический драйвер          - "_dos,  // 11
    "Gm - графический режим            - "_dos,  // 12
    "sd - текущий директорий           - "_dos,  // 13
    "sc - шаблон поиска файлов         - "_dos,  // 14
    "sf - текущий файл                - "_dos,   // 15
    " OK!"_dos,                                  // 16
};

// A text setting holds at most 40 characters when typed, but the chooser may set sf to a
// longer host name: the table shows its tail, so a line never wraps further than in DOS.
// Typed values and host names alike show every code as its glyph but the four the console
// acts on.
std::string shownValue(const std::string& value) {
  std::string shown = value;
  if (shown.size() > kMaxLength) shown = "..." + shown.substr(shown.size() - (kMaxLength - 3));
  return screenName(shown);
}

void writeAt(dos::Console& console, int column, int row, std::string_view text) {
  console.moveCursor(column, row);
  console.write(text);
}

void drawTable(Kestrel& k) {
  auto& console = k.console();
  const DisplaySettings& d = k.state.display;
  console.clearWindow();
  drawFrame(console, 2, 2, 79, 23);
  const struct {
    int column, row;
    std::string_view text;
  } heading[] = {
      {15, 3, "    Список параметров и их значения"_dos},
      {5, 4, " Клавишами управления курсора отметьте параметр,"_dos},
      {15, 5, " значение которого Вас не устраивает."_dos},
      {20, 6, "    Нажмите ENTER"_dos},
  };
  for (const auto& line : heading) {
    writeAt(console, line.column, line.row, line.text);
    console.endLine();
  }
  const std::string values[] = {shownValue(d.sg),
                                dos::formatInteger(d.Gd, 2),
                                dos::formatInteger(d.Gm, 2),
                                shownValue(d.sd),
                                shownValue(d.sc),
                                shownValue(d.sf),
                                {}};
  for (int i = 0; i < 7; ++i) {
    writeAt(console, 10, kFirstRow + i, kLabels[i]);
    console.write(values[i]);
    console.endLine();
  }
}

// Moves the marker until Enter; returns its row.
int chooseRow(Kestrel& k) {
  auto& console = k.console();
  int row = kOkRow;
  writeAt(console, 7, row, "==>");
  std::uint8_t key;
  do {
    key = k.script.readScriptKey();
    if (key != 0) continue;
    key = k.script.readScriptKey();
    if (key != kUp && key != kDown) continue;
    writeAt(console, 7, row, "   ");
    row += key == kUp ? -1 : 1;
    if (row < kFirstRow) row = kOkRow;
    if (row > kOkRow) row = kFirstRow;
    writeAt(console, 7, row, "==>");
  } while (key != kEnter);
  return row;
}

// Val of a whole number: leading blanks, an optional sign, decimal digits or "$" and hex
// digits, nothing after them; cut to 16 bits. Anything else gives 0.
std::int16_t wholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return 0;
  std::uint16_t value = 0;  // the low 16 bits are all that is kept
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return 0;
    }
    value = static_cast<std::uint16_t>(value * base + digit);
  }
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

// A number setting goes through its two-character text and back.
void editNumber(Kestrel& k, std::int16_t& setting) {
  std::string text = dos::formatInteger(setting, 2);
  editSettingValue(k, text);
  setting = wholeNumber(text);
}

void closingQuestion(Kestrel& k) {
  auto& console = k.console();
  console.clearWindow();
  writeAt(console, 5, 10, "<ПРОБЕЛ> - установка цвета"_dos);
  console.endLine();
  console.write("     <ENTER> - выход в основное меню "_dos);
  console.endLine();
  if (k.script.readScriptKey() == kSpace) setupColors(k);
}

}  // namespace

void editSettingValue(Kestrel& k, std::string& value) {
  auto& console = k.console();
  const ColorSettings& colors = k.state.colors;
  drawFrame(console, 11, 17, 69, 20);
  console.setWindow(11, 17, 69, 20);
  console.setBackground(colors.menuInverseBackground);
  console.setTextColor(colors.graphBackground);
  console.clearWindow();
  console.write("  Введите новое значение и нажмите ENTER"_dos);
  console.endLine();
  console.write(" Esc - отказ от изменений"_dos);
  console.endLine();
  std::uint8_t key = k.script.readScriptKey();
  if (key != kEsc) {
    // Every key but the closing Enter is taken as typed, Esc and Backspace included. An Enter
    // straight away ends the entry with an empty value, the one way to clear a setting.
    value.clear();
    while (key != kEnter) {
      if (value.size() < kMaxLength) value += static_cast<char>(key);
      console.writeChar(key);
      key = k.script.readScriptKey();
    }
  }
  console.setWindow(1, 1, dos::Console::kColumns, dos::Console::kRows);
  console.setBackground(colors.menuBackground);
  console.setTextColor(colors.menuText);
}

void editSettings(Kestrel& k) {
  DisplaySettings& d = k.state.display;
  for (;;) {
    drawTable(k);
    switch (chooseRow(k)) {
      case 10:
        editSettingValue(k, d.sg);
        break;
      case 11:
        editNumber(k, d.Gd);
        break;
      case 12:
        editNumber(k, d.Gm);
        break;
      case 13:
        editSettingValue(k, d.sd);
        break;
      case 14:
        editSettingValue(k, d.sc);
        break;
      case 15:
        editSettingValue(k, d.sf);
        break;
      default:
        closingQuestion(k);
        return;
    }
  }
}
