// The demonstration played many times in one process, headless with --fast, as the programs'
// main() runs it: memory and open file descriptors stay flat. A soak rather than a unit test:
// scripts/soak.sh runs it on demo/ (it is disabled in the normal suite).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontends/launcher.h"
#include "shell/run_kestrel.h"

namespace {

namespace fs = std::filesystem;

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long openDescriptors() {
  long n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) n += e.path().filename() != ".";
  return n - 1;  // the iterator's own
}

TEST(Soak, DISABLED_DemoPlayedManyTimesInOneProcess) {
  const char* demo = std::getenv("SOAK_DEMO_DIR");
  ASSERT_NE(demo, nullptr) << "SOAK_DEMO_DIR names the demonstration folder";
  const int runs = std::getenv("SOAK_RUNS") ? std::atoi(std::getenv("SOAK_RUNS")) : 1000;
  const fs::path before = fs::current_path();
  fs::current_path(demo);

  std::vector<std::string> args = {"kestrel", "--display=headless", "--fast"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const ProgramInfo info{.name = "kestrel", .description = "soak", .keysTitle = "Keys:"};

  long rssAfterWarmUp = 0, fdsAfterFirst = 0;
  std::printf("%8s %12s %8s\n", "run", "RSS (KiB)", "open fds");
  std::printf("%8s %12ld %8ld\n", "start", residentKiB(), openDescriptors());
  for (int run = 1; run <= runs; ++run) {
    const int status = launch(static_cast<int>(args.size()), argv.data(), info,
                              [](dos::Machine& machine) { return runKestrel(machine); });
    ASSERT_EQ(status, 0) << "run " << run;
    if (run == 1) fdsAfterFirst = openDescriptors();
    if (run == 10) rssAfterWarmUp = residentKiB();
    if (run == 1 || run == 10 || run == 100 || run % 250 == 0 || run == runs)
      std::printf("%8d %12ld %8ld\n", run, residentKiB(), openDescriptors());
    EXPECT_EQ(openDescriptors(), fdsAfterFirst) << "run " << run;
  }
  std::fflush(stdout);
  fs::current_path(before);
  // Allocator noise is allowed, growth per run is not.
  if (runs >= 10) {
    EXPECT_LE(residentKiB() - rssAfterWarmUp, 2048);
  }
}

}  // namespace
