// Records the machine as files: at every wait a snapshot (NNNNN.txt, NNNNN.attr, NNNNN.png while
// graphics is shown) and one line in events.jsonl per snapshot, tone and the exit. Tests and
// users rely on this layout; keep it stable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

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
  // Creates the folder when missing, removes snapshot files of an earlier run from it and
  // starts events.jsonl. On failure ok() is false and error() says why.
  SnapshotRecorder(dos::Machine& machine, std::string directory);
  ~SnapshotRecorder() override;
  SnapshotRecorder(const SnapshotRecorder&) = delete;
  SnapshotRecorder& operator=(const SnapshotRecorder&) = delete;

  bool ok() const { return events_ != nullptr; }
  const std::string& error() const { return error_; }
  // Set when a write failed during the run (reported once on standard error).
  bool writeFailed() const { return writeFailed_; }
  int snapshotCount() const { return count_; }

  void waitBegins(dos::WaitKind kind) override;
  void toneSounded(int hz, std::int64_t startMs, std::int64_t lengthMs) override;
  void programEnds(int status) override;

 private:
  void writeFile(const std::string& name, const std::string& content);
  void event(const std::string& line);
  void failed(const std::string& what);

  dos::Machine& machine_;
  std::string directory_;
  std::FILE* events_ = nullptr;
  std::string error_;
  bool writeFailed_ = false;
  int count_ = 0;
};

}  // namespace frontends
