/*
 * Prepare copies what the network's handlers need into one Shared block, and from then on the
 * events drive the reloads: a closed interstitial is replaced, the rewarded video is requested
 * again after each outcome, and a closed banner is rebuilt after a short wait. Shared::Post
 * carries work from a network thread to the main thread and drops it once closing is set. The show
 * methods use whatever has been loaded by then. Prepare must run before any of them, because it
 * fills in the queues and the provider handle.
 */
#include "services/ads/unit_id_ads_provider.h"

#include <atomic>
#include <mutex>

#include "audio/audio_player.h"
#include "platform/core/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/sdk/ads_unit_network.h"
#include "timing/common_routine_runner.h"

namespace QV::Services::Ads {

using Sdk::UnitAds::AdPosition;
using Sdk::UnitAds::AdSize;
using Sdk::UnitAds::BannerView;
using Sdk::UnitAds::InterstitialAd;
using Sdk::UnitAds::RewardBasedVideoAd;

// What the network's handlers may use from their threads. Fixed after Prepare, except
// the interstitial (under the lock) and the closing flag.
struct UnitIdAdsProvider::Shared {
  std::string service;
  AdKeys keys;
  Sdk::UnitAds::AdRequest request;
  MainThreadQueue syncContext;  // the main thread's, captured in Prepare
  MainThreadQueue dispatcher;   // the main-thread work queue
  Handle<UnitIdAdsProvider> provider;
  // Atomic because Dispose sets it on the main thread while handlers read it on network threads
  // without taking the lock.
  std::atomic<bool> closing{false};
  std::mutex mutex;
  std::shared_ptr<InterstitialAd> interstitialView;  // may be empty

  // Runs work on the main thread through queue, if the provider is still there then.
  void Post(const MainThreadQueue& queue, std::function<void(UnitIdAdsProvider&)> work) {
    if (closing) return;
    queue.Enqueue([p = provider, work = std::move(work)] {
      if (UnitIdAdsProvider* self = p.get()) work(*self);
    });
  }
  // Returns a copy, so the ad stays alive for the caller even if a network thread clears the
  // member meanwhile.
  std::shared_ptr<InterstitialAd> Interstitial() {
    std::lock_guard lock(mutex);
    return interstitialView;
  }
};

namespace {

using SharedPtr = std::shared_ptr<UnitIdAdsProvider::Shared>;

// Declared ahead because closing and loading call each other: each close starts the next load.
void LoadInterstitial(const SharedPtr& s);

// On a network thread.
void InterstitialClosed(const SharedPtr& s, const std::weak_ptr<InterstitialAd>& closed) {
  if (s->closing) return;
  Debug::Log(Format("AdService :: {0} :: Interstitial closed", s->service));
  // The view event resolves analytics records from the container: main thread only.
  s->Post(s->syncContext, [](UnitIdAdsProvider& p) { p.LogInterstitialViewed(); });
  {
    std::lock_guard lock(s->mutex);
    // Clears the slot only if it still holds the ad that closed. If ad A closes when the slot
    // already holds B, the comparison fails and B is kept.
    if (s->interstitialView == closed.lock()) s->interstitialView.reset();
  }
  // Must stay outside the locked block above: LoadInterstitial takes the same mutex, which is not
  // recursive, so calling it under the lock would deadlock.
  LoadInterstitial(s);
  s->Post(s->syncContext, [](UnitIdAdsProvider& p) { p.InterstitialHidden(); });
}

// Any thread. A failed interstitial is not loaded again: none is shown for the rest of the run.
void LoadInterstitial(const SharedPtr& s) {
  if (s->closing) return;
  // Logged at every load, the first from Prepare and later ones after a close; no timer is
  // involved here.
  Debug::Log(Format("AdService :: {0} :: interstitial timer fired", s->service));
  auto ad = std::make_shared<InterstitialAd>(s->keys.InterstitialId.value_or(""));
  // The ad holds its own handlers, so a strong pointer to it inside them would keep it alive for
  // good.
  std::weak_ptr<InterstitialAd> weak = ad;
  // These handlers hold Shared strongly while Shared holds the ad. That cycle is broken when the
  // slot is cleared, on close or failure, or emptied by Dispose.
  ad->OnAdLoaded().Subscribe(s.get(), [s] { Debug::Log(Format("AdService :: {0} :: Interstitial loaded", s->service)); });
  ad->OnAdClosed().Subscribe(s.get(), [s, weak] { InterstitialClosed(s, weak); });
  ad->OnAdFailedToLoad().Subscribe(s.get(), [s, weak](const std::string& message) {
    Debug::Log(Format("AdService :: {0} :: Failed to load interstitial - {1}", s->service, message));
    std::lock_guard lock(s->mutex);
    if (s->interstitialView == weak.lock()) s->interstitialView.reset();
  });
  {
    // Stored before LoadAd, so that a failure raised during the load finds the ad in the slot and
    // can clear it. The lock is released first because the failure handler takes it too.
    std::lock_guard lock(s->mutex);
    s->interstitialView = ad;
  }
  ad->LoadAd(s->request);
}

}  // namespace

// Made here and not in Prepare, so Dispose can use the block even if Prepare never ran.
UnitIdAdsProvider::UnitIdAdsProvider() : shared_(std::make_shared<Shared>()) {}

// Defined in this file because the header only forward-declares BannerView, and destroying its
// unique_ptr needs the complete type.
UnitIdAdsProvider::~UnitIdAdsProvider() = default;

void UnitIdAdsProvider::Prepare(IAdOfferResponsible* _adScenario) {
  offerScenario_ = _adScenario;
  // All fields are filled before the first Subscribe below, since handlers read them without a
  // lock from then on. The service name is a copy, so log lines keep it after Dispose drops the
  // policy.
  Shared& s = *shared_;
  s.service = offerScenario_ ? offerScenario_->ServiceKey() : std::string();
  s.keys = keys;
  if (request) s.request = *request;
  s.syncContext = MainThreadQueue::Current();
  if (dispatcher) s.dispatcher = dispatcher->queue();
  s.provider = HandleOf(this);

  if (rewardBasedVideo) {
    // The address of Shared serves as the subscription key, and Dispose passes the same one to
    // unsubscribe. The rewarded video is injected, not owned, so its handlers hold Shared weakly
    // and do not prolong its life.
    const void* key = shared_.get();
    rewardBasedVideo->OnAdLoaded().Subscribe(key, [w = std::weak_ptr(shared_)] {
      if (auto s = w.lock())
        s->Post(s->syncContext, [](UnitIdAdsProvider& p) {
          Debug::Log(Format("AdService :: {0} :: Rewarded video loaded", p.shared_->service));
        });
    });
    rewardBasedVideo->OnAdFailedToLoad().Subscribe(key, [w = std::weak_ptr(shared_)](const std::string& message) {
      if (auto s = w.lock())
        s->Post(s->dispatcher, [message](UnitIdAdsProvider& p) {
          Debug::Log(Format("AdService :: {1} :: Failed to load rewarded ad - {0}", message, p.shared_->service));
          // Each failure schedules another load, with no limit on the number of tries.
          CommonRoutineRunner::WaitOn(&p, 1.0f, [h = HandleOf(&p)] {
            if (UnitIdAdsProvider* self = h.get()) self->LoadRewarded();
          });
        });
    });
    rewardBasedVideo->OnAdRewarded().Subscribe(key, [w = std::weak_ptr(shared_)](const Sdk::UnitAds::Reward&) {
      if (auto s = w.lock())
        s->Post(s->syncContext, [](UnitIdAdsProvider& p) { p.RewardedOutcome(true, "AdService :: {0} :: Rewarded done"); });
    });
    rewardBasedVideo->OnAdClosed().Subscribe(key, [w = std::weak_ptr(shared_)] {
      if (auto s = w.lock())
        s->Post(s->syncContext, [](UnitIdAdsProvider& p) { p.RewardedOutcome(false, "AdService :: {0} :: Rewarded closed"); });
    });
    rewardBasedVideo->OnAdLeavingApplication().Subscribe(key, [w = std::weak_ptr(shared_)] {
      if (auto s = w.lock())
        s->Post(s->syncContext,
                [](UnitIdAdsProvider& p) { p.RewardedOutcome(false, "AdService :: {0} :: Rewarded canceled"); });
    });
  }
  // Runs whether or not ads are on, unlike the banner and the interstitial below, and after the
  // subscriptions so that the result of the load is heard.
  LoadRewarded();
  if (offerScenario_ && offerScenario_->Enabled()) {
    ShowBanner();
    LoadInterstitial(shared_);
  }
}

void UnitIdAdsProvider::LoadRewarded() {
  if (rewardBasedVideo) rewardBasedVideo->LoadAd(shared_->request, keys.RewardedId.value_or(""));
}

// The common end of the rewarded, closed and left-application events, on the main thread. It
// undoes the mute from ShowRewarded and loads the next video.
void UnitIdAdsProvider::RewardedOutcome(bool success, const char* line) {
  if (usageFacade_) {
    if (success) usageFacade_->CallSuccess();
    else usageFacade_->CallCancel();
  }
  if (player) player->Unmute();
  LoadRewarded();
  Debug::Log(Format(line, shared_->service));
}

bool UnitIdAdsProvider::IsRewardedAvailable() {
  if (!offerScenario_ || !IsRewardedReady()) return false;
  return offerScenario_->IsRewardedOfferAvailable();
}

bool UnitIdAdsProvider::IsRewardedReady() { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void UnitIdAdsProvider::ShowRewarded() {
  // Queued like any handler's work, so nothing has been muted or shown for certain when this
  // returns.
  shared_->Post(shared_->dispatcher, [](UnitIdAdsProvider& p) {
    if (p.player) p.player->Mute();
    if (p.rewardBasedVideo) p.rewardBasedVideo->Show();
  });
}

void UnitIdAdsProvider::ShowBanner() {
  // Also runs after each close, so the previous view is destroyed before its replacement is made.
  if (bannerView) bannerView->Destroy();
  // At the top of the screen, so it never covers the slingshot.
  bannerView = std::make_unique<BannerView>(keys.BannerId.value_or(""), AdSize::Banner, AdPosition::Top);
  const void* key = shared_.get();
  std::weak_ptr<Shared> w = shared_;
  bannerView->OnAdLoaded().Subscribe(key, [w] {
    if (auto s = w.lock()) Debug::Log(Format("AdService :: {0} :: Banner loaded", s->service));
  });
  bannerView->OnAdClosed().Subscribe(key, [w] {
    if (auto s = w.lock()) s->Post(s->syncContext, [](UnitIdAdsProvider& p) { p.BannerClosed(); });
  });
  // A failed banner is only logged; the rebuild after a wait happens for a closed one.
  bannerView->OnAdFailedToLoad().Subscribe(key, [w](const std::string& message) {
    if (auto s = w.lock()) Debug::Log(Format("AdService :: {1} :: Failed to load banner - {0}", message, s->service));
  });
  bannerView->LoadAd(shared_->request);
}

void UnitIdAdsProvider::BannerClosed() {
  Debug::Log(Format("AdService :: {0} :: banner closed", shared_->service));
  CommonRoutineRunner::WaitOn(this, 0.1f, [h = HandleOf(this)] {
    if (UnitIdAdsProvider* self = h.get()) self->ShowBanner();
  });
}

void UnitIdAdsProvider::ShowDesignatedInterstitial() {
  if (!offerScenario_) return;
  offerScenario_->ScheduleDesignatedInterstitialTimer([h = HandleOf(this)] {
    if (UnitIdAdsProvider* self = h.get()) self->ShowInterstitial();
  });
}

void UnitIdAdsProvider::ShowInterstitial() {
  std::shared_ptr<InterstitialAd> view = shared_->Interstitial();
  // The request is not kept for later: with nothing loaded it is dropped, and the designated count
  // is not reset.
  if (!view || !view->IsLoaded()) return;
  // Shown first: a show the network refuses (another ad is up) must leave the count, the
  // sound and the visibility as they were. Its close cannot come before this returns.
  if (!view->Show()) {
    Debug::Log(Format("AdService :: {0} :: Interstitial not shown :: another ad is up", shared_->service));
    return;
  }
  // Immediate interstitials come this way too and restart the count: with three requests counted,
  // an immediate show makes the next designated request the first again.
  if (offerScenario_) offerScenario_->ResetDesignatedInterstitialTimer();
  // The mute and the flag are both undone by InterstitialHidden, posted when the ad closes.
  if (player) player->Mute();
  interstitialVisibilityFlag = true;
}

void UnitIdAdsProvider::InterstitialHidden() {
  if (player) player->Unmute();
  interstitialVisibilityFlag = false;
}

// Posted from the close handler, so a view is recorded when the interstitial closes, not when it
// appears.
void UnitIdAdsProvider::LogInterstitialViewed() {
  if (logInterstitialViewed) logInterstitialViewed();
}

void UnitIdAdsProvider::OnDestroy() { Dispose(); }

void UnitIdAdsProvider::Dispose() {
  Shared& s = *shared_;
  // Set before anything is torn down, so handlers on network threads stop posting work and
  // starting loads. A second call returns here.
  if (s.closing.exchange(true)) return;
  if (offerScenario_) offerScenario_->Dispose();
  offerScenario_ = nullptr;
  const void* key = shared_.get();
  if (rewardBasedVideo) {
    rewardBasedVideo->OnAdLoaded().Unsubscribe(key);
    rewardBasedVideo->OnAdFailedToLoad().Unsubscribe(key);
    rewardBasedVideo->OnAdRewarded().Unsubscribe(key);
    rewardBasedVideo->OnAdClosed().Unsubscribe(key);
    rewardBasedVideo->OnAdLeavingApplication().Unsubscribe(key);
  }
  if (bannerView) bannerView->Destroy();
  bannerView.reset();
  std::shared_ptr<InterstitialAd> view;
  {
    // The lock covers only the move; the network calls below run without it, so they cannot block
    // a handler waiting for the slot.
    std::lock_guard lock(s.mutex);
    view = std::move(s.interstitialView);
  }
  if (view) {
    // Handlers leave before Destroy, so a close raised by the teardown does not reach
    // InterstitialClosed.
    view->OnAdLoaded().Unsubscribe(key);
    view->OnAdClosed().Unsubscribe(key);
    view->OnAdFailedToLoad().Unsubscribe(key);
    view->Destroy();
  }
}

}  // namespace QV::Services::Ads
