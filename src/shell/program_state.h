// The one record of kestrel's lasting state. ProgramState{} holds every start value, so a
// test makes a fresh one for each run.
#pragma once

#include <cstdint>
#include <string>

#include "fields/field_state.h"
#include "graphs/graph_state.h"
#include "pieces/color_settings.h"
#include "pieces/display_settings.h"
#include "platform/dos_path.h"
#include "shell/chooser_state.h"

struct ProgramState {
  ColorSettings colors;
  DisplaySettings display;

  // Main menu.
  std::int16_t menuRow = 0;       // bar row 7..13; 0 after Esc
  std::int16_t menuHomeRow = 13;  // where the bar stands when the menu is drawn
  bool helpMode = false;

  ChooserState chooser;
  GraphState graphs;
  FieldState fields;
};

// sd + subdirPath + sf, plain concatenation.
std::string currentFilePath(const ProgramState& state);

// The host path that opens dosPath: the very entry the file chooser took while dosPath is
// still the path it took it as, else dosPath found as any DOS path is.
std::string hostPathOfFile(const ProgramState& state, const dos::FileSystem& files,
                           const std::string& dosPath);
