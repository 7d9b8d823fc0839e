/*
 * Starts a network on first use and lets it be stopped and started again: under one mutex it picks
 * its section of the settings, seeds the draws and creates two worker threads. Jobs are posted and
 * threads joined with that mutex released.
 */
#include "platform/sdk/ads_runtime.h"

#include "platform/engine/application.h"

namespace QV::Sdk {

void AdRuntime::StartLocked() {
  if (started_) return;
  AdsStandInSettings settings = LoadAdsStandInSettings(Application::persistentDataPath());
  behaviour_ = settings.*section_;
  rng_.seed(settings.seed);
  threads_ = std::make_shared<AdThreads>(2);
  started_ = true;
}

AdNetworkBehaviour AdRuntime::behaviour() {
  std::lock_guard lock(mutex_);
  StartLocked();
  return behaviour_;
}

void AdRuntime::Post(std::chrono::milliseconds delay, std::function<void()> job) {
  std::shared_ptr<AdThreads> threads;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    StartLocked();
    threads = threads_;
  }
  threads->Post(delay, std::move(job));
}

bool AdRuntime::DrawFill() {
  std::lock_guard lock(mutex_);
  StartLocked();
  if (behaviour_.fillRate >= 1) return true;
  if (behaviour_.fillRate <= 0) return false;
  return std::uniform_real_distribution<double>(0, 1)(rng_) < behaviour_.fillRate;
}

void AdRuntime::Shutdown() {
  std::shared_ptr<AdThreads> threads;
  {
    std::lock_guard lock(mutex_);
    if (!started_) return;
    stopping_ = true;
    threads = std::move(threads_);
  }
  // Joined without the mutex, since a running job may call DrawFill, which takes it. started_
  // stays true until the join ends, so such a call cannot start new threads.
  if (threads) threads->Shutdown();
  std::lock_guard lock(mutex_);
  started_ = false;
  stopping_ = false;
}

}  // namespace QV::Sdk
