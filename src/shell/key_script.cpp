/*
 * Feeds the program keys, numbers and texts from a script file, and from the keyboard once the
 * script is used up or taken over. The read methods first settle which source applies; after file
 * reads, check() turns an error into a run-time stop. A take-over can also arrive during a pause,
 * so readScriptKey asks again once its delay has run. Numbers left from a typed line wait in
 * typedNumbers_ for further real reads, and reading a key or text from the keyboard or skipping a
 * line drops them.
 */
#include "shell/key_script.h"

#include <string_view>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/run_time_stop.h"

namespace {

using dos::keys::kBackspace, dos::keys::kEnter, dos::keys::kDeleteChar;
// A longer token makes the whole typed line invalid; typeNumberLine accepts lines of up to four
// times this length.
constexpr std::size_t kMostRealToken = 64;

// The reals of a typed line, split as number tokens are (at codes 0 to 32); nothing when a
// token is not a number or the line holds none.
std::vector<double> numbersOf(std::string_view line) {
  std::vector<double> numbers;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && static_cast<std::uint8_t>(line[i]) <= 32) ++i;
    if (i == line.size()) return numbers;
    std::size_t end = i;
    while (end < line.size() && static_cast<std::uint8_t>(line[end]) > 32) ++end;
    double value = 0;
    if (end - i > kMostRealToken || !dos::parsePascalReal(line.substr(i, end - i), value))
      return {};
    numbers.push_back(value);
    i = end;
  }
}

// The key that a code written after "#" stands for; "#" itself for an unlisted code.
std::uint8_t keyOfCode(std::uint16_t code) {
  // The whole 16-bit code is compared before it is cut to 8 bits, so 269 gives "#" and not 13.
  switch (code) {
    case dos::keys::kExtended:
    case dos::keys::kEnter:
    case dos::keys::kEsc:
    case dos::keys::kF1:
    case dos::keys::kUp:
    case dos::keys::kLeft:
    case dos::keys::kRight:
    case dos::keys::kDown:
      return static_cast<std::uint8_t>(code);
    default:
      return '#';
  }
}

}  // namespace

KeyScript::KeyScript(dos::Machine& machine) : machine_(machine) {}

void KeyScript::openKeyScript() {
  const int result = file_.open(machine_.files, "protokol.dem");
  if (result != dos::kOk) dos::runTimeStopOpening(result, machine_.files, "protokol.dem");
}

void KeyScript::openText(std::string text) {
  file_.openMemory(std::move(text));
}

void KeyScript::check() {
  if (const int error = file_.ioResult(); error != 0) dos::runTimeStop(error);
}

bool KeyScript::takenOver() {
  // The request is latched: once seen, the script stays ended whatever the keyboard reports later.
  if (!takenOver_ && machine_.keyboard.takeOverRequested()) takenOver_ = true;
  return takenOver_;
}

bool KeyScript::exhausted() {
  return takenOver() || file_.atEndOfTokens();
}

std::uint8_t KeyScript::keyAfterScript() {
  typedNumbers_.clear();  // a key ends what was left of a typed line
  return machine_.keyboard.readKey();
}

std::string KeyScript::typeLine(std::size_t maxLength) {
  dos::Console& console = machine_.console;
  // A cursor in the last column leaves no room to type, so the line starts on the next row.
  if (console.cursorColumn() >= console.windowWidth()) console.endLine();
  // The last column stays free for the cursor. With a width of 80 and the cursor at 75, room is 5:
  // the text fills 75 to 79 and the cursor rests at 80, still on the same row for Backspace.
  const std::size_t room = static_cast<std::size_t>(console.windowWidth() - console.cursorColumn());
  const std::size_t most = maxLength < room ? maxLength : room;
  std::string line;
  for (;;) {
    const std::uint8_t key = machine_.keyboard.readKey();
    if (key == kEnter) return line;
    if (key == 0) {
      machine_.keyboard.readKey();  // an extended key: nothing to type
    } else if (key == kBackspace || key == kDeleteChar) {
      // With nothing typed, Backspace must not erase the prompt to the left of the line.
      if (line.empty()) continue;
      line.pop_back();
      const int column = console.cursorColumn() - 1, row = console.cursorRow();
      console.moveCursor(column, row);
      console.writeChar(' ');
      console.moveCursor(column, row);
    } else if (key >= 32 && line.size() < most) {
      line.push_back(static_cast<char>(key));
      console.writeChar(key);
    }
  }
}

std::vector<double> KeyScript::typeNumberLine() {
  dos::Console& console = machine_.console;
  for (;;) {
    const int column = console.cursorColumn(), row = console.cursorRow();
    const std::string line = typeLine(kMostRealToken * 4);
    std::vector<double> numbers = numbersOf(line);
    // An empty result means a blank line as well as a bad token; both are asked for again.
    if (!numbers.empty()) {
      console.endLine();
      return numbers;
    }
    // Not a number: the line is wiped, with a beep, and typed again in its place.
    console.moveCursor(column, row);
    console.write(std::string(line.size(), ' '));
    console.moveCursor(column, row);
    console.writeChar(7);
  }
}

std::uint8_t KeyScript::readScriptKey() {
  if (exhausted()) return keyAfterScript();
  const auto delay = static_cast<std::uint16_t>(file_.readInteger());
  check();
  machine_.waitBegins(dos::WaitKind::Key);
  machine_.clock.delayUntilTakeOver(delay);
  // A take-over during the pause leaves the rest of this script line unread and takes the key from
  // the keyboard.
  if (takenOver()) return keyAfterScript();
  file_.readChar();  // the separator
  check();
  std::uint8_t key = file_.readChar();
  check();
  if (key == '#') {
    const auto code = static_cast<std::uint16_t>(file_.readInteger());
    check();
    key = keyOfCode(code);
  }
  // Whatever follows the key on its line is passed over, so the next read starts on a fresh line.
  skipScriptLine();
  return key;
}

bool KeyScript::scriptKeyPressed() {
  if (exhausted()) {
    keyAfterScript();
    return true;
  }
  const auto delay = static_cast<std::uint16_t>(file_.readInteger());
  // The line is finished before the wait, so a take-over during the pause only cuts it short and
  // no key press is asked for.
  file_.skipLine();
  check();
  machine_.waitBegins(dos::WaitKind::Pause);
  machine_.clock.delayUntilTakeOver(delay);
  return true;
}

double KeyScript::readScriptReal() {
  // After "1 2.5 3" is typed, the first call returns 1 below and the next two take 2.5 and 3 from
  // here.
  if (typedNumbersUsed_ < typedNumbers_.size()) return typedNumbers_[typedNumbersUsed_++];
  if (exhausted()) {
    typedNumbers_ = typeNumberLine();
    typedNumbersUsed_ = 1;
    return typedNumbers_.front();
  }
  const double value = file_.readReal();
  check();
  return value;
}

std::string KeyScript::readScriptText(std::size_t maxLength) {
  // A blank line left in the script is still an empty text of the script.
  if (takenOver() || file_.eof()) {
    typedNumbers_.clear();
    std::string text = typeLine(maxLength);
    machine_.console.endLine();
    return text;
  }
  std::string text = file_.readString(maxLength);
  check();
  return text;
}

void KeyScript::skipScriptLine() {
  typedNumbers_.clear();
  if (takenOver()) return;
  file_.skipLine();
  check();
}
