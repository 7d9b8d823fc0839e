/*
 * Runs delayed jobs on a fixed set of threads that share one unsorted list, one mutex and one
 * condition variable. Each thread picks the earliest job, waits until it is due and runs it
 * unlocked. Stopping sets a flag that the loop tests between jobs.
 */
#include "platform/sdk/ads_threads.h"

#include <algorithm>
#include <atomic>

#include "platform/sdk/ads_work.h"

namespace QV::Sdk {

namespace {
// Jobs posted and not yet begun or dropped, over every network's threads.
std::atomic<int> g_waiting{0};
}  // namespace

bool AdWorkPending() { return g_waiting.load(std::memory_order_relaxed) > 0; }

AdThreads::AdThreads(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

void AdThreads::Post(std::chrono::milliseconds delay, std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back({std::chrono::steady_clock::now() + delay, next_++, std::move(job)});
    ++g_waiting;
  }
  wake_.notify_all();
}

void AdThreads::Loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (jobs_.empty()) {
      wake_.wait(lock);
      continue;
    }
    auto first = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
      return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    // at is a copy because the wait releases the mutex, and a Post may then move the list's
    // storage. Waking picks again, so a job posted with no delay overtakes one due in 400 ms.
    if (const auto at = first->at; at > std::chrono::steady_clock::now()) {
      wake_.wait_until(lock, at);
      continue;
    }
    std::function<void()> fn = std::move(first->fn);
    jobs_.erase(first);
    --g_waiting;
    lock.unlock();
    fn();
    fn = nullptr;  // its captures go before the lock is taken again
    lock.lock();
  }
}

void AdThreads::SignalStop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
}

void AdThreads::Shutdown() {
  // Declared outside the lock's scope, so the captures of dropped jobs are destroyed with the
  // mutex free.
  std::vector<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    // After SignalStop the flag is set but threads_ is not empty, so the call still drops and
    // joins.
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
    dropped.swap(jobs_);
    g_waiting -= int(dropped.size());
  }
  wake_.notify_all();
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

}  // namespace QV::Sdk
