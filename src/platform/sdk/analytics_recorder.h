#pragma once
// Where an analytics service stand-in keeps what it received: one JSON object per line,
// appended to <dataDir>/analytics/<service>.jsonl, as a real client would upload it.
//
// Record() only queues (any thread, never blocks on the disk); a worker thread writes the
// queue out in batches every `flushEvery`; Flush() and the destructor write what is left.
// A write that fails is logged once per recorder and its batch dropped: analytics never
// stop the game. An empty dataDir records nothing.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/shutdown.h"

namespace QV::Sdk {

class AnalyticsRecorder : public StopSignalled {
 public:
  AnalyticsRecorder(std::string dataDir, std::string service,
                    std::chrono::milliseconds flushEvery = std::chrono::milliseconds(200));
  ~AnalyticsRecorder();
  AnalyticsRecorder(const AnalyticsRecorder&) = delete;
  AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

  // Queues one line (a JSON object, without its newline). Any thread.
  void Record(std::string line);
  // Writes everything queued so far before it returns. Any thread.
  void Flush();

  // The file the lines go to; empty when nothing is recorded.
  const std::string& path() const { return path_; }

  // Ends the worker's periodic writes; what is queued afterwards the destructor writes.
  void SignalStop() override;

 private:
  void Run();
  void WriteOut(std::vector<std::string>& batch);

  std::string service_;
  std::string path_;
  std::chrono::milliseconds flushEvery_;
  std::mutex mutex_;  // guards queue_ and stop_
  std::condition_variable wake_;
  std::vector<std::string> queue_;
  bool stop_ = false;
  std::mutex fileMutex_;  // one writer at a time, in queue order
  bool failureLogged_ = false;  // under fileMutex_
  std::thread worker_;
};

// Milliseconds since the epoch (UTC), the stamp every record carries.
long long NowMs();

}  // namespace QV::Sdk
