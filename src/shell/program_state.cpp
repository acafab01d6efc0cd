/*
 * Builds the current file's path and finds the host path for a DOS path, preferring the entry
 * taken in the chooser.
 */
#include "shell/program_state.h"

std::string currentFilePath(const ProgramState& state) {
  return state.display.sd + state.chooser.subdirPath + state.display.sf;
}

std::string hostPathOfFile(const ProgramState& state, const dos::FileSystem& files,
                           const std::string& dosPath) {
  const ChooserState& c = state.chooser;
  if (!c.takenHostPath.empty() && dosPath == c.takenPath) return c.takenHostPath;
  return files.hostPath(dosPath);
}
