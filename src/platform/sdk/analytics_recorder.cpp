#include "platform/sdk/analytics_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"

namespace QV::Sdk {

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

AnalyticsRecorder::AnalyticsRecorder(std::string dataDir, std::string service, std::chrono::milliseconds flushEvery)
    : service_(std::move(service)), flushEvery_(flushEvery) {
  if (!dataDir.empty()) path_ = dataDir + "/analytics/" + service_ + ".jsonl";
  worker_ = std::thread([this] { Run(); });
}

AnalyticsRecorder::~AnalyticsRecorder() {
  Delist();
  SignalStop();
  worker_.join();
  Flush();
}

void AnalyticsRecorder::SignalStop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
}

void AnalyticsRecorder::Record(std::string line) {
  if (path_.empty()) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(line));
}

void AnalyticsRecorder::Flush() {
  // The file lock is taken before the queue is, so batches reach the file in queue order
  // whichever thread writes them.
  std::lock_guard file(fileMutex_);
  std::vector<std::string> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  WriteOut(batch);
}

void AnalyticsRecorder::Run() {
  // The folder is made here, off the main thread: in a new data directory making it costs
  // milliseconds, which the exit would otherwise pay when a short run writes first there.
  if (!path_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  }
  std::unique_lock lock(mutex_);
  while (!stop_) {
    wake_.wait_for(lock, flushEvery_, [this] { return stop_; });
    if (stop_ || queue_.empty()) continue;
    lock.unlock();
    Flush();
    lock.lock();
  }
}

void AnalyticsRecorder::WriteOut(std::vector<std::string>& batch) {
  if (batch.empty() || path_.empty()) return;
  std::string text;
  for (const std::string& line : batch) text.append(line).push_back('\n');
  std::string why;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  if (ec) {
    why = ec.message();
  } else if (std::FILE* f = std::fopen(path_.c_str(), "ab")) {
    // One write per batch, so a reader never sees half a batch of a finished write.
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    const int err = errno;
    if (std::fclose(f) != 0 || !ok) why = std::strerror(ok ? errno : err);
  } else {
    why = std::strerror(errno);
  }
  if (why.empty() || failureLogged_) return;
  failureLogged_ = true;
  Debug::LogWarning(Format("Analytics :: {0} :: cannot write {1} :: {2} :: its events are dropped", service_, path_, why));
}

}  // namespace QV::Sdk
