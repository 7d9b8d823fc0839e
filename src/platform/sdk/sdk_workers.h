#pragma once
// The SDK stand-ins' worker threads (private to platform/sdk).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdk/app_platform.h"

namespace QV::Sdk {

class Workers {
 public:
  explicit Workers(LogLevel level = LogLevel::Info) : level_(level) {}
  ~Workers() { Shutdown(); }

  // Runs job on a new worker thread; nothing once Shutdown has begun.
  void Run(std::function<void()> job);
  // Sleeps until t; false when cancelled (the job should end without its completion).
  bool SleepUntil(std::chrono::steady_clock::time_point t);
  bool cancelled() const { return cancelled_; }
  const std::atomic<bool>& cancelledFlag() const { return cancelled_; }
  // Cancels, then joins every worker.
  void Shutdown();

  // The SDK's own log lines, filtered by its log level.
  void SetLogLevel(LogLevel level) { level_ = level; }
  LogLevel logLevel() const { return level_; }
  void Log(LogLevel level, const std::string& line) const;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::thread> threads_;
  std::atomic<bool> cancelled_{false};
  std::atomic<LogLevel> level_;
};

}  // namespace QV::Sdk
