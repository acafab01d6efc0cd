// Start-up of kestrel, headless with snapshots: from nothing to the first snapshot of the main
// menu. In-process (machine, snapshot recorder, key script, program state, menu) and as a
// whole process (exec, start-up, the menu's snapshot, then the end entry and the exit
// snapshot).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/snapshot_recorder.h"
#include "platform/machine.h"
#include "platform/run_time_stop.h"
#include "shell/run_kestrel.h"

namespace {

namespace fs = std::filesystem;

// A folder whose key script goes from the menu straight to its end entry.
struct StartFolder {
  fs::path path = fs::temp_directory_path() / ("startup_bench_" + std::to_string(::getpid()));
  StartFolder() {
    fs::create_directories(path / "snapshots");
    std::ofstream(path / "protokol.dem", std::ios::binary) << "0 #0\r\n0 #80\r\n0 #13\r\n";
  }
  ~StartFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Ends the run as soon as the first wait has been recorded (the recorder is told first).
struct StopAtFirstWait : dos::MachineObserver {
  void waitBegins(dos::WaitKind) override { throw dos::RunTimeStop(0, "first snapshot"); }
};

void BM_StartupToFirstMenuSnapshot(benchmark::State& state) {
  const StartFolder folder;
  for (auto _ : state) {
    dos::NoKeysHost host;
    dos::MachineOptions options;
    options.virtualClock = true;
    options.currentDirectory = folder.path.string();
    dos::Machine machine(options, host);
    frontends::SnapshotRecorder recorder(machine, (folder.path / "snapshots").string());
    machine.addObserver(&recorder);
    StopAtFirstWait stop;
    machine.addObserver(&stop);
    try {
      runKestrel(machine);
    } catch (const dos::RunTimeStop&) {
    }
    if (recorder.snapshotCount() != 1) state.SkipWithError("no menu snapshot");
  }
}
BENCHMARK(BM_StartupToFirstMenuSnapshot)->Unit(benchmark::kMicrosecond);

void BM_KestrelProcessToMenuAndEnd(benchmark::State& state) {
  const StartFolder folder;
  const fs::path kestrel = fs::read_symlink("/proc/self/exe").parent_path() / "../src/kestrel";
  if (!fs::exists(kestrel)) {
    state.SkipWithError("kestrel is not built beside the benchmarks");
    return;
  }
  const std::string snapshots = "--snapshots=" + (folder.path / "snapshots").string();
  for (auto _ : state) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(folder.path.c_str()) != 0) ::_exit(127);
      ::execl(kestrel.c_str(), "kestrel", "--display=headless", "--fast", snapshots.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("kestrel failed");
  }
}
BENCHMARK(BM_KestrelProcessToMenuAndEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
