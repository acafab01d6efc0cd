// The machine the programs run on: console, graphics, keyboard, clock with speaker, and DOS
// files. It is observed by frontends and the snapshot recorder and never knows them.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/directory_search.h"
#include "platform/dos_path.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine_observer.h"
#include "platform/text_file.h"
#include "platform/word_file.h"

namespace dos {

struct MachineOptions {
  bool virtualClock = false;     // --fast
  bool graphicsHardware = true;  // false: --no-graphics
  std::string currentDirectory = ".";
};

class Machine {
 public:
  Machine(const MachineOptions& options, Host& host);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void addObserver(MachineObserver* observer);
  // Tells every observer that a wait for a key begins.
  void waitBegins(WaitKind kind);
  // The program has ended: the exit snapshot, then programEnds. Called once, by the launcher.
  void end(int status);
  Host& host() { return host_; }

 private:
  Host& host_;
  std::vector<MachineObserver*> observers_;

 public:
  Console console;
  Graphics graphics;
  Clock clock;
  Keyboard keyboard;
  FileSystem files;
};

}  // namespace dos
