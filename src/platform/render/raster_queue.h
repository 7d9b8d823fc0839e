#pragma once
// Pictures made on a few worker threads ahead of the frames that draw them.
//
// A job is keyed (a picture at a size) and is known from Submit until its result is
// taken: submitting a known key again does nothing. The owner (the main thread) takes
// finished results when it likes, or waits for one key or for all of them; while it
// waits it runs jobs that have not started itself rather than idle. The work function
// runs on any of these threads, so it must be thread-safe. Workers start with the first
// job; the destructor drops jobs not started, waits for running ones and destroys the
// results nobody took.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QV {

template <class Result>
class RasterQueue {
 public:
  using Work = std::function<Result(const std::string& file, int w, int h)>;

  // `threads` workers besides the owner's own thread (at least one).
  RasterQueue(Work work, int threads) : work_(std::move(work)), threads_(std::max(1, threads)) {}
  ~RasterQueue() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      for (auto& j : queue_) jobs_.erase(j->key);
      queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
  }
  RasterQueue(const RasterQueue&) = delete;
  RasterQueue& operator=(const RasterQueue&) = delete;

  // Queues the job unless its key is known.
  void Submit(const std::string& key, const std::string& file, int w, int h) {
    std::lock_guard lock(mutex_);
    if (stop_ || jobs_.count(key)) return;
    auto job = std::make_shared<Job>(Job{key, file, w, h, {}, false});
    jobs_.emplace(key, job);
    queue_.push_back(std::move(job));
    if (workers_.size() < size_t(threads_) && workers_.size() < queue_.size() + running_)
      workers_.emplace_back([this] { Run(); });
    wake_.notify_one();
  }

  // Whether the key is queued, being made, or made and not taken.
  bool Known(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return jobs_.count(key) != 0;
  }
  bool Idle() const {
    std::lock_guard lock(mutex_);
    return jobs_.empty();
  }

  // The key's result, taken: waited for (made here when it has not started) if `wait`,
  // else only when it is done. Empty when the key is unknown, or not done and not waited for.
  std::optional<Result> Take(const std::string& key, bool wait) {
    std::unique_lock lock(mutex_);
    auto it = jobs_.find(key);
    if (it == jobs_.end()) return std::nullopt;
    std::shared_ptr<Job> job = it->second;
    if (!job->done && !wait) return std::nullopt;
    if (!job->done) {
      auto q = std::find(queue_.begin(), queue_.end(), job);
      if (q != queue_.end()) {
        queue_.erase(q);
        RunHere(lock, job);
      } else {
        done_.wait(lock, [&] { return job->done; });
      }
    }
    jobs_.erase(key);
    return std::move(job->result);
  }

  // Jobs finished so far, and a wait for the next: returns once more than `since` have
  // finished, when none is queued or being made, or at `until`.
  uint64_t finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
  }
  void WaitFinished(uint64_t since, std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max()) {
    std::unique_lock lock(mutex_);
    done_.wait_until(lock, until, [&] { return finished_ > since || (queue_.empty() && running_ == 0); });
  }

  // Waits until every job submitted so far is done, making some of them here.
  void WaitAll() {
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
      std::shared_ptr<Job> job = std::move(queue_.front());
      queue_.pop_front();
      RunHere(lock, job);
    }
    done_.wait(lock, [&] { return running_ == 0; });
  }

  // Every finished result, taken, with its key.
  std::vector<std::pair<std::string, Result>> TakeDone() {
    std::vector<std::pair<std::string, Result>> out;
    std::lock_guard lock(mutex_);
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      if (it->second->done) {
        out.emplace_back(it->first, std::move(it->second->result));
        it = jobs_.erase(it);
      } else {
        ++it;
      }
    }
    return out;
  }

 private:
  struct Job {
    std::string key, file;
    int w, h;
    Result result;
    bool done;
  };

  // Runs a job taken off the queue with the lock released meanwhile.
  void RunHere(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Job>& job) {
    ++running_;
    lock.unlock();
    Result r = work_(job->file, job->w, job->h);
    lock.lock();
    job->result = std::move(r);
    job->done = true;
    --running_;
    ++finished_;
    done_.notify_all();
  }

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      std::shared_ptr<Job> job = std::move(queue_.front());
      queue_.pop_front();
      RunHere(lock, job);
    }
  }

  Work work_;
  int threads_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::shared_ptr<Job>> queue_;  // not started, oldest first
  std::unordered_map<std::string, std::shared_ptr<Job>> jobs_;  // every known key
  int running_ = 0;
  uint64_t finished_ = 0;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace QV
