// The machine the programs run on: console, graphics, keyboard, clock with speaker, and DOS
// files. It is observed by frontends and the snapshot recorder and never knows them.
#pragma once

#include <chrono>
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
#include "platform/parallel_chunks.h"
#include "platform/text_file.h"
#include "platform/word_file.h"

namespace dos {

struct MachineOptions {
  bool virtualClock = false;     // --fast
  bool graphicsHardware = true;  // false: --no-graphics
  std::string currentDirectory = ".";
  // Threads that read large files in chunks at the same time; 0: one per CPU the process
  // may run on.
  unsigned threads = 0;
  ChunkLimits chunkLimits;  // when a read is chunked, and how
  // The process ends when the program does (a run of the program, not a test of it): large
  // memory may be left to the system at the end instead of being released.
  bool processEndsWithProgram = false;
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
  // The threads a long read may use (at least 1).
  unsigned threads() const { return threads_; }
  bool processEndsWithProgram() const { return processEndsWithProgram_; }
  // A long loop of the program goes on (building a table, scanning a file): observers get
  // progress() at most about 60 times a second, to show the screen as it stands.
  void progress();

 private:
  Host& host_;
  std::vector<MachineObserver*> observers_;
  unsigned threads_;
  bool processEndsWithProgram_;
  std::chrono::steady_clock::time_point lastProgress_{};

 public:
  Console console;
  Graphics graphics;
  Clock clock;
  Keyboard keyboard;
  FileSystem files;
  // When a long read is chunked, and how (tests lower the limits to reach the chunked path).
  ChunkLimits chunkLimits;
};

}  // namespace dos
