/*
 * Simulates loading, showing and closing three ad formats, with the state of each ad in a shared
 * core. A load posts a delayed job that decides the outcome on a network thread and raises an
 * event from there. Shows go to the overlay on the main thread, and the overlay's end callback
 * posts a job so that the closing events are raised on a network thread too. Jobs and callbacks
 * hold the core by shared pointer, so they may outlive the ad object; for banners and
 * interstitials the destroyed flag then keeps them silent.
 */
#include "platform/sdk/ads_unit_network.h"

#include <atomic>
#include <chrono>

#include "platform/core/format.h"
#include "platform/core/handle.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/sdk/ads_overlay.h"
#include "platform/sdk/ads_runtime.h"

namespace QV::Sdk::UnitAds {

namespace {

// One runtime serves all three formats, so they share the worker threads and one sequence of fill
// draws.
AdRuntime& Runtime() {
  static AdRuntime runtime(&AdsStandInSettings::unitId);
  return runtime;
}

std::chrono::milliseconds LoadDelay(const AdNetworkBehaviour& b) { return std::chrono::milliseconds(b.loadDelayMs); }

// Why a load failed, or empty when it filled.
std::string LoadOutcome(const AdNetworkBehaviour& b) {
  if (b.failLoad) return b.failureMessage;
  return Runtime().DrawFill() ? std::string() : std::string("No fill");
}

// After the network's load delay, on its thread: the core's `failed` with the reason, or
// `filled`. A core destroyed meanwhile hears nothing.
template <class Core, class Filled>
void LoadLater(const std::shared_ptr<Core>& core, Filled filled) {
  // The behaviour is copied when the load is asked for, but the fill draw happens in the job,
  // after the delay.
  const AdNetworkBehaviour b = Runtime().behaviour();
  Runtime().Post(LoadDelay(b), [core, b, filled] {
    if (core->destroyed) return;
    if (const std::string failure = LoadOutcome(b); !failure.empty()) core->failed.Raise(failure);
    else filled();
  });
}

// The banner on screen now (main thread only).
const void* g_bannerOnScreen = nullptr;

}  // namespace

// ---- BannerView

struct BannerView::Core {
  std::string adUnitId;
  AdPosition position;
  std::atomic<bool> destroyed{false};
  // Taken at construction, because a load finishes on a network thread and needs a way back to the
  // main thread to show the banner.
  MainThreadQueue main = MainThreadQueue::Current();
  SdkEvent<> loaded, closed;
  SdkEvent<std::string> failed;
};

BannerView::BannerView(std::string adUnitId, AdSize, AdPosition position) : core_(std::make_shared<Core>()) {
  core_->adUnitId = std::move(adUnitId);
  core_->position = position;
}

SdkEvent<>& BannerView::OnAdLoaded() { return core_->loaded; }
SdkEvent<std::string>& BannerView::OnAdFailedToLoad() { return core_->failed; }
SdkEvent<>& BannerView::OnAdClosed() { return core_->closed; }

void BannerView::LoadAd(const AdRequest&) {
  LoadLater(core_, [core = core_] {
    // The network puts a loaded banner on the screen by itself.
    core->main.Enqueue([core] {
      AdOverlay* overlay = AdOverlay::Get();
      // Tested again here, since Destroy may have run while this job sat in the main thread's
      // queue.
      if (core->destroyed || !overlay) return;
      g_bannerOnScreen = core.get();
      overlay->ShowBanner("<size=24>korvid test banner</size>\nHot oven deals", [core] {
        // A newer banner may have taken the screen since; its mark must survive the closing of
        // this one.
        if (g_bannerOnScreen == core.get()) g_bannerOnScreen = nullptr;
        Runtime().Post(std::chrono::milliseconds(0), [core] {
          if (!core->destroyed) core->closed.Raise();
        });
      });
    });
    // Raised without waiting for the queued job, so a handler may run before the banner is on
    // screen.
    core->loaded.Raise();
  });
}

void BannerView::Destroy() {
  // exchange lets just the first call through, so an explicit Destroy followed by the destructor
  // hides nothing twice.
  if (!core_ || core_->destroyed.exchange(true)) return;
  // Only the banner that holds the screen may hide it; destroying one that was replaced leaves the
  // newer banner up.
  if (g_bannerOnScreen == core_.get()) {
    g_bannerOnScreen = nullptr;
    if (AdOverlay* overlay = AdOverlay::Find()) overlay->HideBanner();
  }
}

// ---- InterstitialAd

struct InterstitialAd::Core {
  std::string adUnitId;
  std::atomic<bool> destroyed{false}, loaded{false};
  SdkEvent<> loadedEvent, closed;
  SdkEvent<std::string> failed;
};

InterstitialAd::InterstitialAd(std::string adUnitId) : core_(std::make_shared<Core>()) {
  core_->adUnitId = std::move(adUnitId);
}

SdkEvent<>& InterstitialAd::OnAdLoaded() { return core_->loadedEvent; }
SdkEvent<std::string>& InterstitialAd::OnAdFailedToLoad() { return core_->failed; }
SdkEvent<>& InterstitialAd::OnAdClosed() { return core_->closed; }

void InterstitialAd::LoadAd(const AdRequest&) {
  LoadLater(core_, [core = core_] {
    // Set before the event, so a handler that asks IsLoaded gets true.
    core->loaded = true;
    core->loadedEvent.Raise();
  });
}

bool InterstitialAd::IsLoaded() const { return core_->loaded && !core_->destroyed; }

bool InterstitialAd::Show() {
  AdOverlay* overlay = AdOverlay::Get();
  if (!IsLoaded() || !overlay) return false;
  const AdNetworkBehaviour b = Runtime().behaviour();
  // The play time and the close delay are the same setting: with the default of 3, the ad can be
  // closed after 3 seconds.
  FullScreenAd ad{"korvid", false, b.interstitialSeconds, b.interstitialSeconds, false};
  // The end value is ignored, so Closed follows however the interstitial ended. If the overlay
  // refuses the ad, loaded stays true and Show can be tried again.
  if (!overlay->Show(ad, [core = core_](AdEnd) {
        Runtime().Post(std::chrono::milliseconds(0), [core] {
          if (!core->destroyed) core->closed.Raise();
        });
      }))
    return false;
  core_->loaded = false;  // an interstitial shows once
  return true;
}

void InterstitialAd::Destroy() {
  if (core_) core_->destroyed = true;
}

// ---- RewardBasedVideoAd

struct RewardBasedVideoAd::Core {
  std::atomic<bool> loading{false}, loaded{false};
  SdkEvent<> loadedEvent, closed, leaving;
  SdkEvent<std::string> failed;
  SdkEvent<Reward> rewarded;
};

RewardBasedVideoAd::RewardBasedVideoAd() : core_(std::make_shared<Core>()) {}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  static RewardBasedVideoAd instance;
  return instance;
}

SdkEvent<>& RewardBasedVideoAd::OnAdLoaded() { return core_->loadedEvent; }
SdkEvent<std::string>& RewardBasedVideoAd::OnAdFailedToLoad() { return core_->failed; }
SdkEvent<Reward>& RewardBasedVideoAd::OnAdRewarded() { return core_->rewarded; }
SdkEvent<>& RewardBasedVideoAd::OnAdClosed() { return core_->closed; }
SdkEvent<>& RewardBasedVideoAd::OnAdLeavingApplication() { return core_->leaving; }

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string&) {
  // The exchange claims the load in one step, so two calls at once cannot both post a job. When a
  // video is already loaded it is not reached, and loading stays false.
  if (core_->loaded || core_->loading.exchange(true)) return;
  const AdNetworkBehaviour b = Runtime().behaviour();
  Runtime().Post(LoadDelay(b), [core = core_, b] {
    const std::string failure = LoadOutcome(b);
    // Cleared before the events, so a failure handler can call LoadAd straight away without being
    // ignored.
    core->loading = false;
    if (!failure.empty()) {
      core->failed.Raise(failure);
      return;
    }
    core->loaded = true;
    core->loadedEvent.Raise();
  });
}

bool RewardBasedVideoAd::IsLoaded() const { return core_->loaded; }

void RewardBasedVideoAd::Show() {
  AdOverlay* overlay = AdOverlay::Get();
  if (!core_->loaded || !overlay) return;
  const AdNetworkBehaviour b = Runtime().behaviour();
  // A negative skip time means closable once played. With a 5 second video, -1 gives a close delay
  // of 5 and a skip time of 2 gives 2.
  FullScreenAd ad{"korvid", true, b.videoSeconds, b.skipAfterSeconds >= 0 ? b.skipAfterSeconds : b.videoSeconds, false};
  if (b.rewardedResult == ForcedResult::Failed) ad.unavailable = true;
  if (b.rewardedResult == ForcedResult::Skipped || b.rewardedResult == ForcedResult::Leave) ad.closableAfter = 0;
  const ForcedResult forced = b.rewardedResult;
  if (!overlay->Show(ad, [core = core_, forced](AdEnd end) {
        // A forced result withholds the reward even if the overlay reports the video as played.
        const bool paid = end == AdEnd::Played && forced == ForcedResult::None;
        Runtime().Post(std::chrono::milliseconds(0), [core, paid, forced] {
          // The order matters to handlers: leaving or rewarded comes first and closed last, all
          // from one job on one thread.
          if (forced == ForcedResult::Leave) core->leaving.Raise();
          if (paid) core->rewarded.Raise(Reward{});
          core->closed.Raise();
        });
      }))
    return;
  // Reached only when the overlay took the ad; a refused video stays loaded for a later Show.
  core_->loaded = false;
}

void Shutdown() {
  using Core = RewardBasedVideoAd::Core;
  // The threads stop first, so no load under way can set loaded after it is cleared. A dropped
  // load never clears loading itself, and a flag left true would block later loads.
  Runtime().Shutdown();
  Core& video = *RewardBasedVideoAd::Instance().core_;
  video.loaded = false;
  video.loading = false;
}

}  // namespace QV::Sdk::UnitAds
