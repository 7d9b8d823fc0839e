#pragma once
// The social network SDK (stand-in): app events and app activations, recorded in
// "analytics/social.jsonl" of the data directory.
//
// Init returns at once; the SDK finishes initialising on its own worker thread after
// `initDelay` and then hands onInitComplete to the main thread (the engine's work queue),
// as its callbacks always arrive there. An app id must be 15 decimal digits;
// another fails Init (logged). App events and activations made before the initialisation
// is complete are held and sent when it is. While initialised, the application's pause
// and resume reach the visibility callback on the main thread: hidden (false) on pause,
// shown (true) on resume.
//
// Lifetime: the destructor cuts a pending initialisation's wait short, so the held records
// are still written; a completion callback not yet run is dropped. The callbacks may call
// back into the SDK. Any thread, unless told.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/main_thread_queue.h"
#include "platform/sdk/analytics_recorder.h"
#include "platform/sdk/analytics_values.h"

namespace QV::Sdk {

struct SocialInitOptions {
  std::string appId;
  bool cookie = true;
  bool logging = true;
  bool status = true;
  bool xfbml = false;  // parse web-page markup
  bool frictionlessRequests = true;
  std::string locale = "en_US";
};

using SocialInitDelegate = std::function<void()>;
using SocialHideDelegate = std::function<void(bool isGameShown)>;

class SocialSdk {
 public:
  static constexpr const char* kService = "social";

  explicit SocialSdk(std::string dataDir, std::chrono::milliseconds initDelay = std::chrono::milliseconds(30));
  ~SocialSdk();
  SocialSdk(const SocialSdk&) = delete;
  SocialSdk& operator=(const SocialSdk&) = delete;

  // Main thread. False when the app id is malformed or Init was called before.
  bool Init(const SocialInitOptions& options, SocialInitDelegate onInitComplete, SocialHideDelegate onHideUnity);
  bool IsInitialized() const;

  void ActivateApp();
  // valueToSum and parameters may be absent.
  void LogAppEvent(std::string_view name, std::optional<float> valueToSum, const std::optional<AnalyticsValues>& parameters);

  void Flush() { recorder_.Flush(); }
  const std::string& recordPath() const { return recorder_.path(); }

  static bool ValidAppId(std::string_view appId);

 private:
  void Complete();
  // Under mutex_: sent now, or held until initialised.
  void Deliver(std::string line);
  void OnPause(bool paused);

  std::chrono::milliseconds initDelay_;
  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  bool initCalled_ = false;
  bool initialized_ = false;
  bool closing_ = false;
  // Main thread: false once the SDK is gone, so a queued callback does not run.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  MainThreadQueue mainThread_ = MainThreadQueue::Current();
  SocialInitDelegate onInit_;
  SocialHideDelegate onHide_;  // main thread only after Init
  std::vector<std::string> held_;
  AnalyticsRecorder recorder_;
  std::thread initWorker_;
};

}  // namespace QV::Sdk
