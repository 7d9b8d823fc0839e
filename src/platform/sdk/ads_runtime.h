#pragma once
// One ad network stand-in's threads, behaviour and fill draws (private to platform/sdk).
// Started on first use, from any thread: the settings file is read then.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <random>

#include "platform/sdk/ads_standin_settings.h"
#include "platform/sdk/ads_threads.h"

namespace QV::Sdk {

class AdRuntime {
 public:
  explicit AdRuntime(AdNetworkBehaviour AdsStandInSettings::*section) : section_(section) {}
  ~AdRuntime() { Shutdown(); }

  AdNetworkBehaviour behaviour();
  // Runs job on the network's threads after delay; dropped during Shutdown.
  void Post(std::chrono::milliseconds delay, std::function<void()> job);
  // Whether a load gets an ad, by the fill rate.
  bool DrawFill();
  // See UnitAds::Shutdown.
  void Shutdown();

 private:
  void StartLocked();

  AdNetworkBehaviour AdsStandInSettings::*section_;
  std::mutex mutex_;
  std::shared_ptr<AdThreads> threads_;
  AdNetworkBehaviour behaviour_;
  std::mt19937 rng_;
  bool started_ = false, stopping_ = false;
};

}  // namespace QV::Sdk
