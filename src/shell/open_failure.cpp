#include "shell/open_failure.h"

#include "platform/code_page_866.h"
#include "shell/kestrel.h"

void writeOpenFailure(dos::Console& console, int code) {
  console.write("Ошибка "_dos);
  console.writeInteger(code, 3);
  console.write(" Нажмите любую клавишу"_dos);
  console.endLine();
}

void reportOpenFailure(Kestrel& k, int code) {
  writeOpenFailure(k.console(), code);
  k.script.scriptKeyPressed();
}
