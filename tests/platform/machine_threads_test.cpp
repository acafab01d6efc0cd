// The threads a machine reads large files with.
#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

#include "platform/host.h"
#include "platform/machine.h"

namespace {

// Made on a thread that may run on the given CPUs only (as under taskset).
unsigned threadsOnCpus(int cpus, unsigned asked) {
  unsigned threads = 0;
  std::thread([&] {
    cpu_set_t allowed, set;
    CPU_ZERO(&set);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    for (int c = 0, taken = 0; c < CPU_SETSIZE && taken < cpus; ++c) {
      if (!CPU_ISSET(c, &allowed)) continue;
      CPU_SET(c, &set);
      ++taken;
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof set, &set), 0);
    dos::NoKeysHost host;
    dos::MachineOptions options;
    options.threads = asked;
    dos::Machine machine(options, host);
    threads = machine.threads();
  }).join();
  return threads;
}

TEST(MachineThreads, OnePerCpuTheProcessMayRunOnUnlessAsked) {
  cpu_set_t allowed;
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  const int usable = CPU_COUNT(&allowed);
  EXPECT_EQ(threadsOnCpus(1, 0), 1u);
  if (usable >= 2) {
    EXPECT_EQ(threadsOnCpus(2, 0), 2u);
  }
  EXPECT_EQ(threadsOnCpus(1, 6), 6u);  // SUITE_THREADS says how many
}

}  // namespace
