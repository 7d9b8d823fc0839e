/*
 * Runs jobs on threads of their own, lets a job sleep towards a deadline that a shutdown can cut
 * short, and counts jobs as they end. A dependency check is such a job: its deadline is fixed on
 * the caller's thread and its completion runs on the worker. The count is shared by all platforms
 * in the process, so a host takes a mark first and then waits for the count to move. Jobs hold raw
 * pointers into their platform, so its destructor shuts the workers down before the members go.
 */
#include "platform/sdk/app_platform.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/core/log.h"
#include "platform/sdk/http_client.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/sdk_workers.h"

namespace QV::Sdk {

const char* NameOf(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

PlatformSettings& Settings() {
  static PlatformSettings s;
  return s;
}

void InitNetwork() {
  // Only a URL needs the HTTP client; its TLS set-up alone costs megabytes of memory.
  const std::string& source = Settings().remoteConfigSource;
  // rfind from position 0 is a prefix test, so an empty source or a file path returns here. Case
  // matters, as it does in IsUrl.
  if (source.rfind("http://", 0) != 0 && source.rfind("https://", 0) != 0) return;
#ifndef __EMSCRIPTEN__  // the browser build reads URLs with the browser's fetch
  StartHttpClient();  // a failure is told by the fetch that needs it
#endif
}

namespace {
using Clock = std::chrono::steady_clock;
// The launch's instant as clock ticks; 0: none, or already taken by a check.
std::atomic<Clock::rep> g_launch{0};

// When a check asked for now completes.
Clock::time_point CheckDeadline(std::chrono::milliseconds delay) {
  // The exchange hands the launch time to a single check, even if two ask at once. With a launch
  // at 0 ms and a delay of 25 ms, a first check asked for at 10 ms waits 15 ms more; asked for at
  // 40 ms, it would not wait at all.
  const Clock::rep launch = g_launch.exchange(0);
  return (launch == 0 ? Clock::now() : Clock::time_point(Clock::duration(launch))) + delay;
}

struct WorkDone {
  std::mutex mutex;
  std::condition_variable ended;
  std::uint64_t count = 0;
};
WorkDone& Done() {
  static WorkDone d;
  return d;
}
void NoteWorkDone() {
  WorkDone& d = Done();
  {
    std::lock_guard lock(d.mutex);
    ++d.count;
  }
  d.ended.notify_all();
}
}  // namespace

void MarkAppLaunch() { g_launch = Clock::now().time_since_epoch().count(); }

std::uint64_t WorkDoneMark() {
  WorkDone& d = Done();
  std::lock_guard lock(d.mutex);
  return d.count;
}

void WaitForWorkDone(std::uint64_t mark, std::chrono::microseconds timeout) {
  WorkDone& d = Done();
  std::unique_lock lock(d.mutex);
  d.ended.wait_for(lock, timeout, [&] { return d.count != mark; });
}

// ---- Workers

void Workers::Run(std::function<void()> job) {
  // The cancelled test and the thread's entry in the list share one lock, so either Shutdown finds
  // the thread to join or no thread starts.
  std::lock_guard lock(mutex_);
  if (cancelled_) return;
  threads_.emplace_back([job = std::move(job)] {
    job();
    NoteWorkDone();
  });
}

bool Workers::SleepUntil(std::chrono::steady_clock::time_point t) {
  std::unique_lock lock(mutex_);
  wake_.wait_until(lock, t, [this] { return cancelled_.load(); });
  return !cancelled_;
}

void Workers::Shutdown() {
  std::vector<std::thread> threads;
  {
    // Set under the mutex, so that a job about to sleep cannot miss the wake-up. The threads are
    // swapped out so that the joins run without the mutex, which SleepUntil needs to return; a
    // second call finds an empty list.
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (auto& t : threads) {
    if (!t.joinable()) continue;
    // Asked from a completion: that worker ends by itself right after.
    if (t.get_id() == std::this_thread::get_id()) t.detach();
    else t.join();
  }
}

void Workers::Log(LogLevel level, const std::string& line) const {
  if (level < level_.load() || level_.load() == LogLevel::Assert) return;
  if (level >= LogLevel::Error) Debug::LogError(line);
  else if (level == LogLevel::Warning) Debug::LogWarning(line);
  else Debug::Log(line);
}

// ---- AppPlatform

AppPlatform::AppPlatform(PlatformSettings settings)
    : settings_(std::move(settings)), workers_(std::make_shared<Workers>()) {
  InitNetwork();
  // Needs workers_ in place. It reads the cache file before returning, so values from an earlier
  // run can be looked up at once.
  remoteConfig_ = std::make_unique<RemoteConfig>(settings_, workers_);
}

AppPlatform::~AppPlatform() { Shutdown(); }

void AppPlatform::SetLogLevel(LogLevel level) { workers_->SetLogLevel(level); }
LogLevel AppPlatform::logLevel() const { return workers_->logLevel(); }

void AppPlatform::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  workers_->Run([w = workers_.get(), deadline = CheckDeadline(settings_.dependencyCheckDelay), status = settings_.dependencyStatus,
                 done = std::move(done)] {
    if (!w->SleepUntil(deadline)) return;
    w->Log(LogLevel::Info, std::string("AppPlatform :: dependency check :: ") + NameOf(status));
    if (done) done(status);
  });
}

void AppPlatform::Shutdown() { workers_->Shutdown(); }

}  // namespace QV::Sdk
