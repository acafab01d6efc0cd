// Records the machine as files: at every wait a snapshot (NNNNN.txt, NNNNN.attr, NNNNN.png while
// graphics is shown) and one line in events.jsonl per snapshot, tone and the exit. Tests and
// users rely on this layout; keep it stable.
//
// The recorder writes only its own files. A folder is taken when it is new or empty, or when
// it holds an earlier run (known by the marker file kMarkerName and nothing but snapshot
// files); any other folder is refused untouched. Files are made under a temporary name,
// never through a link, and renamed when whole, so a snapshot on disk is complete.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine_observer.h"

namespace dos {
class Console;
class Machine;
}  // namespace dos

namespace frontends {

// The text screen as 25 lines of 80 characters in UTF-8, each ended by LF.
std::string snapshotText(const dos::Console& console);
// The colours: 25 lines of 160 lowercase hex digits, background then text colour per cell.
std::string snapshotAttributes(const dos::Console& console);

class SnapshotRecorder : public dos::MachineObserver {
 public:
  // The file that marks a folder as one the recorder wrote, and what it holds.
  static constexpr std::string_view kMarkerName = ".snapshot-run";
  static constexpr std::string_view kMarkerText =
      "This folder holds snapshots written with --snapshots; a new run into it replaces them.\n";
  // The exit status of a run whose folder was refused or whose snapshots could not be written.
  static constexpr int kFailureStatus = 2;

  // Takes the folder (made when missing), removes the files of an earlier run from it and
  // starts events.jsonl. On failure ok() is false, error() says why and nothing in the folder
  // has changed.
  SnapshotRecorder(dos::Machine& machine, std::string directory);
  ~SnapshotRecorder() override;
  SnapshotRecorder(const SnapshotRecorder&) = delete;
  SnapshotRecorder& operator=(const SnapshotRecorder&) = delete;

  bool ok() const { return eventsFd_ >= 0; }
  // Why the folder was refused, or the first write that failed: one line naming the file.
  const std::string& error() const { return error_; }
  // Set when a write failed during the run. The recorder then writes nothing more and stops
  // the run at the next wait with a run-time stop of kFailureStatus (not at the exit).
  bool writeFailed() const { return writeFailed_; }
  int snapshotCount() const { return count_; }

  void waitBegins(dos::WaitKind kind) override;
  void toneSounded(int hz, std::int64_t startMs, std::int64_t lengthMs) override;
  void programEnds(int status) override;

 private:
  bool takeFolder();
  // Writes name whole (through a temporary file); false after reporting a failure.
  bool writeFile(const std::string& name, const std::string& content);
  void event(const std::string& line);
  void failed(const std::string& name, int error);

  dos::Machine& machine_;
  std::string directory_;
  int dirFd_ = -1;
  int eventsFd_ = -1;
  off_t eventsLength_ = 0;  // up to the end of the last whole line
  std::string error_;
  bool writeFailed_ = false;
  bool stopped_ = false;
  int count_ = 0;
};

}  // namespace frontends
