/*
 * Runs a delayed start-up on a worker and queues app events as JSON lines on the recorder. Until
 * Complete sets initialized_, Deliver collects lines in held_; Complete then moves them to the
 * recorder and posts the completion callback to the main thread. The state is shared under mutex_,
 * which is released before user callbacks run, so these can call back into the SDK.
 */
#include "platform/sdk/analytics_social.h"

#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/sdk/analytics_json.h"

namespace QV::Sdk {

SocialSdk::SocialSdk(std::string dataDir, std::chrono::milliseconds initDelay)
    : initDelay_(initDelay), recorder_(std::move(dataDir), kService) {}

SocialSdk::~SocialSdk() {
  *alive_ = false;
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that Complete cannot miss the wake-up between testing closing_ and
    // going to sleep.
    closing_ = true;
  }
  wake_.notify_all();
  // Joined without holding mutex_, which Complete needs to leave its wait. Once it has ended, the
  // held lines are in the recorder for the Flush below. Without an accepted Init there is no
  // thread to join.
  if (initWorker_.joinable()) initWorker_.join();
  Application::OnPause().UnsubscribeAll(this);
  recorder_.Flush();
}

bool SocialSdk::ValidAppId(std::string_view appId) {
  if (appId.size() != 15) return false;
  for (char c : appId)
    if (c < '0' || c > '9') return false;
  return true;
}

bool SocialSdk::Init(const SocialInitOptions& options, SocialInitDelegate onInitComplete, SocialHideDelegate onHideUnity) {
  std::lock_guard lock(mutex_);
  if (initCalled_) {
    Debug::LogWarning("SocialSdk :: Init called again :: ignored");
    return false;
  }
  if (!ValidAppId(options.appId)) {
    // The id itself is never written out.
    Debug::LogError("SocialSdk :: the app id is malformed :: not initialised");
    return false;
  }
  initCalled_ = true;
  onInit_ = std::move(onInitComplete);
  onHide_ = std::move(onHideUnity);
  Json record = NewRecord("init");
  record["cookie"] = options.cookie;
  record["logging"] = options.logging;
  record["status"] = options.status;
  record["xfbml"] = options.xfbml;
  record["frictionless_requests"] = options.frictionlessRequests;
  record["locale"] = options.locale;
  // Put at the front because events may already be held from before Init; the init record must
  // precede them.
  held_.insert(held_.begin(), Line(record));
  Application::OnPause().Subscribe(this, [this](bool paused) { OnPause(paused); });
  // The new thread blocks on mutex_ until Init returns, so Complete sees the finished set-up.
  initWorker_ = std::thread([this] { Complete(); });
  return true;
}

void SocialSdk::Complete() {
  std::unique_lock lock(mutex_);
  // Closing ends the wait early: the SDK finishes its start-up so that nothing held is lost.
  wake_.wait_for(lock, initDelay_, [this] { return closing_; });
  // The flag changes and held_ is emptied under one lock, so a line delivered from another thread
  // is either among the held ones or queued behind them.
  initialized_ = true;
  for (std::string& line : held_) recorder_.Record(std::move(line));
  held_.clear();
  if (closing_ || !onInit_) return;
  // The task may outlive the SDK, so it owns copies of the callback and the alive_ pointer and
  // does not touch this.
  mainThread_.Enqueue([alive = alive_, done = onInit_] {
    if (*alive) done();
  });
}

bool SocialSdk::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void SocialSdk::Deliver(std::string line) {
  if (initialized_) recorder_.Record(std::move(line));
  else held_.push_back(std::move(line));
}

void SocialSdk::ActivateApp() {
  std::lock_guard lock(mutex_);
  Deliver(Line(NewRecord("activate_app")));
}

void SocialSdk::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                            const std::optional<AnalyticsValues>& parameters) {
  Json record = NewRecord("event");
  record["event"] = name;
  // An absent value is written as null, which keeps it distinct from a real 0.
  record["value_to_sum"] = valueToSum ? Json(*valueToSum) : Json(nullptr);
  record["params"] = ToJson(parameters);
  std::lock_guard lock(mutex_);
  Deliver(Line(record));
}

void SocialSdk::OnPause(bool paused) {
  SocialHideDelegate hide;
  {
    std::lock_guard lock(mutex_);
    if (!initialized_) return;
    // Copied under the lock and called after its release: a callback that logs an event would
    // otherwise deadlock on mutex_.
    hide = onHide_;
  }
  if (hide) hide(!paused);
}

}  // namespace QV::Sdk
