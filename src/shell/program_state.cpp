#include "shell/program_state.h"

std::string currentFilePath(const ProgramState& state) {
  return state.display.sd + state.chooser.subdirPath + state.display.sf;
}
