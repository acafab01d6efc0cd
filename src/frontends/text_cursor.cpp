/*
 * Reads the cursor's place from the console and turns the low four bits of its cell's colour into
 * RGB, unless graphics are active.
 */
#include "frontends/text_cursor.h"

#include "platform/graphics.h"
#include "platform/machine.h"

namespace frontends {

std::optional<TextCursor> textCursor(const dos::Machine& machine) {
  if (machine.graphics.active()) return std::nullopt;
  const dos::Console& console = machine.console;
  const int column = console.screenCursorColumn(), row = console.screenCursorRow();
  return TextCursor{column, row, dos::kPaletteRgb[console.cell(column, row).color & 15]};
}

}  // namespace frontends
