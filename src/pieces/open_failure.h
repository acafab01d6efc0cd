// The report of a failed open, the same on every screen that opens a file or starts graphics:
// "Ошибка ", the code right-aligned in 3 characters, " Нажмите любую клавишу", a line end.
#pragma once

namespace dos {
class Console;
}

// Writes the report at the cursor in the current colours.
void writeOpenFailure(dos::Console& console, int code);
