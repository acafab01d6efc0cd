#include "shell/file_chooser.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_page_866.h"
#include "platform/directory_search.h"
#include "platform/keyboard.h"
#include "platform/printable_name.h"
#include "shell/kestrel.h"

namespace {

using dos::keys::kEnter, dos::keys::kUp, dos::keys::kDown, dos::keys::kRight, dos::keys::kLeft;
constexpr int kCellWidth = 13;
constexpr int kRows = ChooserState::kGridRows, kColumns = ChooserState::kGridColumns;
constexpr std::size_t kMaxPattern = 79;  // what the directory search keeps of a pattern
// sd, subdirPath and sc hold at most 40 characters each in DOS; a longer host path is shown
// by its tail, so the header never takes more rows than it could there.
constexpr std::size_t kMaxHeaderPath = 120;

// A DOS name has at most 12 characters, so its right-aligned cell of 13 always keeps a blank
// on its left. A longer host name keeps its head and its tail (with the extension) around a
// "~" within those 12.
std::string cellText(std::string_view name) {
  constexpr std::size_t kMaxShown = kCellWidth - 1;
  if (name.size() <= kMaxShown) return screenName(name);
  constexpr std::size_t kHead = 6, kTail = kMaxShown - kHead - 1;
  return screenName(std::string(name.substr(0, kHead)) + "~" +
                    std::string(name.substr(name.size() - kTail)));
}

int entryNumber(int row, int column) {
  return (row - 1) * kColumns + column;
}

bool isDirectoryCell(const ChooserState& c, int row, int column) {
  return c.chooserIsDirectory[static_cast<std::size_t>(entryNumber(row, column) - 1)];
}

const std::string& nameAt(const ChooserState& c, int row, int column) {
  return c.chooserNames[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

void setEntryColors(dos::Console& console, bool directory, int background, int fileColor,
                    int directoryColor) {
  console.setTextColor(directory ? directoryColor : fileColor);
  console.setBackground(background);
}

void setCellColors(Kestrel& k, int row, int column, bool cursor) {
  const ColorSettings& colors = k.state.colors;
  const bool directory = isDirectoryCell(k.state.chooser, row, column);
  if (cursor) {
    setEntryColors(k.console(), directory, colors.menuInverseBackground, colors.menuInverseText,
                   colors.menuInverseHighlight);
  } else {
    setEntryColors(k.console(), directory, colors.menuBackground, colors.menuText,
                   colors.menuHighlight);
  }
}

void writeCell(Kestrel& k, int row, int column, bool cursor) {
  const ChooserState& c = k.state.chooser;
  k.console().moveCursor((column - 1) * kCellWidth + 1, c.chooserTopRow + row - 1);
  setCellColors(k, row, column, cursor);
  k.console().write(cellText(nameAt(c, row, column)), kCellWidth);
}

enum class Direction { Up, Down, Right, Left };

void moveChooserCursor(Kestrel& k, Direction direction) {
  ChooserState& c = k.state.chooser;
  writeCell(k, c.chooserRow, c.chooserColumn, false);
  switch (direction) {
    case Direction::Up:
      if (c.chooserRow > 1) --c.chooserRow;
      break;
    case Direction::Down:
      if (c.chooserRow < kRows) ++c.chooserRow;
      break;
    case Direction::Right:
      c.chooserColumn =
          static_cast<std::int16_t>(c.chooserColumn == kColumns ? 1 : c.chooserColumn + 1);
      break;
    case Direction::Left:
      c.chooserColumn =
          static_cast<std::int16_t>(c.chooserColumn == 1 ? kColumns : c.chooserColumn - 1);
      break;
  }
  writeCell(k, c.chooserRow, c.chooserColumn, true);
}

// The directory search keeps 79 characters of its pattern, as DOS did; a host path may be
// longer, so a longer pattern is searched from its own folder.
int findFirst(dos::DirectorySearch& search, const dos::FileSystem& files,
              dos::FileSystem& ownFolder, const std::string& pattern) {
  const std::size_t slash = pattern.rfind('\\');
  if (pattern.size() <= kMaxPattern || slash == std::string::npos)
    return search.findFirst(files, pattern, dos::AnyFile);
  ownFolder = dos::FileSystem(files.hostPath(pattern.substr(0, slash + 1)));
  return search.findFirst(ownFolder, pattern.substr(slash + 1), dos::AnyFile);
}

bool endsAFolder(const std::string& path) {
  return path.empty() || path.back() == '\\' || path.back() == '/' || path.back() == ':';
}

std::string joinHost(std::string folder, const std::string& name) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + name;
}

// The host folder of the entered levels: sd's folder and each level as the host spells it, so
// a level whose name reads like another's in code page 866 lists its own entries. Empty at
// depth 0, and where sd does not end in a folder (its last name then runs on into the first
// level's, as the plain concatenation has it): such a listing is searched as DOS would.
std::string enteredHostFolder(Kestrel& k) {
  const ChooserState& c = k.state.chooser;
  const std::string& sd = k.state.display.sd;
  if (c.subdirDepth == 0 || !endsAFolder(sd)) return {};
  std::string folder = k.machine.files.hostPath(sd);
  for (int level = 0; level < c.subdirDepth; ++level)
    folder = joinHost(folder, c.subdirHostNames[static_cast<std::size_t>(level)]);
  return folder;
}

std::string folderPart(const std::string& pattern) {
  const std::size_t slash = pattern.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
}

// Fills the grid from the search of pattern in files; returns the number of entries stored.
int readListing(Kestrel& k, const dos::FileSystem& files, const std::string& pattern) {
  ChooserState& c = k.state.chooser;
  for (auto& row : c.chooserNames) row.fill({});
  c.chooserIsDirectory.fill(false);
  c.chooserHostNames.fill({});
  dos::DirectorySearch search;
  dos::FileSystem ownFolder;
  int count = 0;
  for (int result = findFirst(search, files, ownFolder, pattern);
       result == dos::kOk && count < ChooserState::kCells; result = search.findNext()) {
    const dos::DirectoryEntry& entry = search.entry();
    c.chooserNames[static_cast<std::size_t>(count / kColumns)]
                  [static_cast<std::size_t>(count % kColumns)] = entry.name;
    c.chooserHostNames[static_cast<std::size_t>(count)] = entry.hostName;
    // Only a plain directory is entered; one with further attributes is taken as a file.
    c.chooserIsDirectory[static_cast<std::size_t>(count)] = entry.attributes == dos::Directory;
    ++count;
  }
  c.chooserEntryCount = static_cast<std::int16_t>(count);
  return count;
}

void writeHeader(dos::Console& console, const std::string& pattern) {
  std::string shown = pattern;
  if (shown.size() > kMaxHeaderPath)
    shown = "..." + shown.substr(shown.size() - (kMaxHeaderPath - 3));
  console.clearWindow();
  console.write("          ");
  console.write(screenName(shown));
  console.endLine();
  for (std::string_view line :
       {"  Клавишами управления курсора   "_dos, "  пометьте нужный файл           "_dos,
        "  и нажмите ENTER                "_dos}) {
    console.write(line);
    console.endLine();
  }
}

void writeGrid(Kestrel& k) {
  ChooserState& c = k.state.chooser;
  auto& console = k.console();
  for (int n = 1; n <= c.chooserEntryCount; ++n) {
    const int row = (n - 1) / kColumns + 1, column = (n - 1) % kColumns + 1;
    setCellColors(k, row, column, row == c.chooserRow && column == c.chooserColumn);
    console.write(cellText(nameAt(c, row, column)), kCellWidth);
    if (column == kColumns) console.endLine();
  }
}

void readChooserKeys(Kestrel& k) {
  std::uint8_t key;
  do {
    key = k.script.readScriptKey();
    if (key != 0) continue;
    key = k.script.readScriptKey();
    switch (key) {
      case kUp:
        moveChooserCursor(k, Direction::Up);
        break;
      case kDown:
        moveChooserCursor(k, Direction::Down);
        break;
      case kRight:
        moveChooserCursor(k, Direction::Right);
        break;
      case kLeft:
        moveChooserCursor(k, Direction::Left);
        break;
      default:
        break;
    }
  } while (key != kEnter);
}

}  // namespace

void chooseCurrentFile(Kestrel& k) {
  ProgramState& s = k.state;
  ChooserState& c = s.chooser;
  auto& console = k.console();
  c.subdirDepth = 0;
  for (;;) {
    c.subdirPath.clear();
    for (int level = 0; level < c.subdirDepth; ++level)
      c.subdirPath += c.subdirNames[static_cast<std::size_t>(level)] + "\\";
    const std::string pattern = s.display.sd + c.subdirPath + s.display.sc;
    writeHeader(console, pattern);

    const std::string entered = enteredHostFolder(k);
    const dos::FileSystem enteredFiles(entered);
    const dos::FileSystem& files = entered.empty() ? k.machine.files : enteredFiles;
    const std::string& searched = entered.empty() ? pattern : s.display.sc;
    // The host folder whose entries are listed: a name taken there opens that very entry.
    const std::string listedFolder = files.hostPath(folderPart(searched));
    c.takenPath.clear();
    c.takenHostPath.clear();
    if (readListing(k, files, searched) == 0) {
      console.write(" Файл не найден! Нажмите любую клавишу"_dos);
      console.endLine();
      k.script.scriptKeyPressed();
      s.display.sf.clear();
      return;
    }
    c.chooserTopRow = static_cast<std::int16_t>(console.cursorRow());
    if (entryNumber(c.chooserRow, c.chooserColumn) > c.chooserEntryCount) {
      c.chooserRow = 1;
      c.chooserColumn = 1;
    }
    writeGrid(k);
    if (c.chooserEntryCount == ChooserState::kCells) {
      console.write(" Hе все файлы в окне !!!"_dos);
      console.endLine();
    }

    readChooserKeys(k);
    s.display.sf = nameAt(c, c.chooserRow, c.chooserColumn);
    const std::string& hostName = c.chooserHostNames[static_cast<std::size_t>(
        entryNumber(c.chooserRow, c.chooserColumn) - 1)];
    const bool directory = isDirectoryCell(c, c.chooserRow, c.chooserColumn);
    if (directory) {
      if (c.chooserRow == 1 && c.chooserColumn == 2) {
        // The way up: ".." stands here in a subdirectory.
        c.subdirDepth = std::max(0, c.subdirDepth - 1);
      } else {
        ++c.subdirDepth;
        const std::size_t depth = static_cast<std::size_t>(c.subdirDepth);
        c.subdirNames.resize(std::max(c.subdirNames.size(), depth));
        c.subdirHostNames.resize(c.subdirNames.size());
        c.subdirNames[depth - 1] = s.display.sf;
        c.subdirHostNames[depth - 1] = hostName;
      }
    } else if (!hostName.empty()) {
      c.takenPath = currentFilePath(s);
      c.takenHostPath = joinHost(listedFolder, hostName);
    }
    console.setTextColor(s.colors.menuText);
    console.setBackground(s.colors.menuBackground);
    if (!directory) return;
  }
}
