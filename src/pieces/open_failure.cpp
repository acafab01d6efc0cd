/*
 * Writes the failure code between two fixed texts; waiting for the key is left to the caller.
 */
#include "pieces/open_failure.h"

#include "platform/code_page_866.h"
#include "platform/console.h"

void writeOpenFailure(dos::Console& console, int code) {
  console.write("Ошибка "_dos);
  console.writeInteger(code, 3);
  console.write(" Нажмите любую клавишу"_dos);
  console.endLine();
}
