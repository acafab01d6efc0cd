// A few threads that share the passes of a time step: run() hands the same job to each of
// them, part 0 to the calling thread, and returns when every part is done. The threads sleep
// between jobs.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace flow {

class WorkerPool {
 public:
  // threads in all, the calling one included (at least 1).
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int size() const { return int(workers_.size()) + 1; }
  // job(part, parts) for each part from 0 to size() - 1.
  void run(const std::function<void(int, int)>& job);

 private:
  void work(int part);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(int, int)>* job_ = nullptr;
  long generation_ = 0;
  int pending_ = 0;
  bool stop_ = false;
};

// The processors this process may run on.
int availableProcessors();

}  // namespace flow
