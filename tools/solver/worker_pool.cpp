#include "solver/worker_pool.h"

#include <algorithm>
#include <new>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

namespace flow {

WorkerPool::WorkerPool(int threads) {
  // A thread that cannot be started (no memory for its stack, a process limit) is no
  // failure: the parts are shared by the threads that did start, the calling one alone if
  // need be.
  try {
    workers_.reserve(std::max(1, threads) - 1);
    for (int part = 1; part < std::max(1, threads); ++part)
      workers_.emplace_back([this, part] { work(part); });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (auto& t : workers_) t.join();
}

void WorkerPool::run(const std::function<void(int, int)>& job) {
  if (workers_.empty()) {
    job(0, 1);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    job_ = &job;
    pending_ = int(workers_.size());
    ++generation_;
  }
  start_.notify_all();
  job(0, size());
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return pending_ == 0; });
  job_ = nullptr;
}

void WorkerPool::work(int part) {
  long seen = 0;
  for (;;) {
    const std::function<void(int, int)>* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      start_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      job = job_;
    }
    (*job)(part, size());
    std::lock_guard lock(mutex_);
    if (--pending_ == 0) done_.notify_one();
  }
}

int availableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace flow
