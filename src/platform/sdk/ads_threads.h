#pragma once
// The ad network stand-ins' own threads (private to platform/sdk): jobs run after a delay,
// earliest first, on a small fixed set of threads.
//
// Shutdown drops the jobs that have not begun and waits for those that have; afterwards
// Post does nothing. A job may Post more.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdk/shutdown.h"

namespace QV::Sdk {

class AdThreads : public StopSignalled {
 public:
  explicit AdThreads(int threads = 2);
  ~AdThreads() {
    Delist();
    Shutdown();
  }
  AdThreads(const AdThreads&) = delete;
  AdThreads& operator=(const AdThreads&) = delete;

  // Any thread.
  void Post(std::chrono::milliseconds delay, std::function<void()> job);
  // Not from a job.
  void Shutdown();
  // The threads end after their current job, no new one starts; Shutdown drops the rest and joins.
  void SignalStop() override;

 private:
  struct Job {
    std::chrono::steady_clock::time_point at;
    unsigned long long order;
    std::function<void()> fn;
  };
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Job> jobs_;  // unsorted; few at a time
  std::vector<std::thread> threads_;
  unsigned long long next_ = 0;
  bool stopping_ = false;
};

}  // namespace QV::Sdk
