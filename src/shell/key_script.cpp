#include "shell/key_script.h"

#include "platform/machine.h"
#include "platform/run_time_stop.h"

namespace {

// The key that a code written after "#" stands for; "#" itself for an unlisted code.
std::uint8_t keyOfCode(std::uint16_t code) {
  switch (code) {
    case 0:
    case 13:
    case 27:
    case 59:
    case 72:
    case 75:
    case 77:
    case 80:
      return static_cast<std::uint8_t>(code);
    default:
      return '#';
  }
}

}  // namespace

KeyScript::KeyScript(dos::Machine& machine) : machine_(machine) {}

void KeyScript::openKeyScript() {
  const int result = file_.open(machine_.files, "protokol.dem");
  if (result != dos::kOk) dos::runTimeStop(result);
}

void KeyScript::openText(std::string text) {
  file_.openMemory(std::move(text));
}

void KeyScript::check() {
  if (const int error = file_.ioResult(); error != 0) dos::runTimeStop(error);
}

bool KeyScript::exhausted() {
  return file_.atEndOfTokens();
}

std::uint8_t KeyScript::keyAfterScript() {
  return machine_.keyboard.readKey();
}

std::uint8_t KeyScript::readScriptKey() {
  if (exhausted()) return keyAfterScript();
  const auto delay = static_cast<std::uint16_t>(file_.readInteger());
  check();
  machine_.waitBegins(dos::WaitKind::Key);
  machine_.clock.delay(delay);
  file_.readChar();  // the separator
  check();
  std::uint8_t key = file_.readChar();
  check();
  if (key == '#') {
    const auto code = static_cast<std::uint16_t>(file_.readInteger());
    check();
    key = keyOfCode(code);
  }
  skipScriptLine();
  return key;
}

bool KeyScript::scriptKeyPressed() {
  if (exhausted()) {
    keyAfterScript();
    return true;
  }
  const auto delay = static_cast<std::uint16_t>(file_.readInteger());
  file_.skipLine();
  check();
  machine_.waitBegins(dos::WaitKind::Pause);
  machine_.clock.delay(delay);
  return true;
}

double KeyScript::readScriptReal() {
  const double value = file_.readReal();
  check();
  return value;
}

std::string KeyScript::readScriptText(std::size_t maxLength) {
  std::string text = file_.readString(maxLength);
  check();
  return text;
}

void KeyScript::skipScriptLine() {
  file_.skipLine();
  check();
}
