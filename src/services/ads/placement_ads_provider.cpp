/*
 * Each show call becomes a coroutine on this component that starts the network if needed, polls
 * until its placement is ready and then shows the ad. Results return through callbacks that hold a
 * handle to the provider, so one arriving after its destruction does nothing. A rewarded result
 * goes on to the continue facade as a success or a cancel; an interstitial result clears the
 * visibility flag and raises the view event. Prepare has to come first, as it supplies the policy
 * behind the availability check and the designated interstitial.
 */
#include "services/ads/placement_ads_provider.h"

#include <utility>

#include "audio/audio_player.h"
#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/sdk/ads_placement_network.h"

namespace QV::Services::Ads {

namespace Network = Sdk::PlacementAds;
using Network::ShowResult;

namespace {
// The static string outlives the call, so the returned reference stays valid without a policy, as
// when a line is logged after Dispose has cleared it.
const std::string& Service(const IAdOfferResponsible* policy) {
  static const std::string none;
  return policy ? policy->ServiceKey() : none;
}
}  // namespace

void PlacementAdsProvider::Log(const char* line) const { Debug::Log(Format(line, Service(offerScenario_))); }

void PlacementAdsProvider::Prepare(IAdOfferResponsible* _adScenario) {
  offerScenario_ = _adScenario;
  const std::string& service = Service(offerScenario_);
  Debug::Log(Format("AdService :: {0} :: AppId {1}", service, keys.AppId.value_or("")));
  Debug::Log(Format("AdService :: {0} :: RewardedId {1}", service, keys.RewardedId.value_or("")));
  Debug::Log(Format("AdService :: {0} :: InterstitialId {1}", service, keys.InterstitialId.value_or("")));
  Debug::Log(Format("AdService :: {0} :: BannerId {1}", service, keys.BannerId.value_or("")));
  if (offerScenario_ && offerScenario_->Enabled()) ShowBanner();
}

// Awaited at the start of each request, so whichever comes first starts the network. There is no
// timeout: the request stays suspended until the network reports itself initialised or Dispose
// stops the routines.
Routine PlacementAdsProvider::InitializeNetwork() {
  if (Network::IsInitialized()) co_return;
  Network::Initialize(keys.AppId.value_or(""), Application::isDebugBuild());
  co_await Until([] { return Network::IsInitialized(); });
}

Routine PlacementAdsProvider::BannerRequest() {
  co_await InitializeNetwork();
  // Only trivial captures in an awaited temporary: g++ 12 destroys others twice.
  co_await Until([this] { return Network::IsReady(keys.BannerId.value_or("")); });
  const std::string id = keys.BannerId.value_or("");
  Log("AdService :: {0} :: Banner loaded");
  Network::ShowBanner(id);
}

Routine PlacementAdsProvider::InterstitialRequest() {
  co_await InitializeNetwork();
  // Only trivial captures in an awaited temporary: g++ 12 destroys others twice.
  co_await Until([this] { return Network::IsReady(keys.InterstitialId.value_or("")); });
  const std::string id = keys.InterstitialId.value_or("");
  auto content = Network::GetPlacementContent(id);
  Log("AdService :: {0} :: Interstitial loaded");
  // Ending here leaves the visibility flag false and raises no view event.
  if (!content->IsShowable()) co_return;
  // Refused while another ad is up: then it never counts as visible.
  if (content->Show([h = HandleOf(this)](ShowResult result) {
        if (PlacementAdsProvider* self = h.get()) self->InterstitialFinished(result);
      }))
    interstitialVisibilityFlag = true;
  else
    Log("AdService :: {0} :: Interstitial not shown :: another ad is up");
}

Routine PlacementAdsProvider::RewardedRequest() {
  co_await InitializeNetwork();
  // Only trivial captures in an awaited temporary: g++ 12 destroys others twice.
  co_await Until([this] { return Network::IsReady(keys.RewardedId.value_or("")); });
  const std::string id = keys.RewardedId.value_or("");
  auto content = Network::GetPlacementContent(id);
  if (!content->IsShowable()) co_return;
  content->Show([h = HandleOf(this)](ShowResult result) {
    if (PlacementAdsProvider* self = h.get()) self->RewardedFinished(result);
  });
}

bool PlacementAdsProvider::IsRewardedAvailable() {
  // The policy logs every answer it gives, so it is asked only when a video could really be shown.
  if (!offerScenario_ || !IsRewardedReady()) return false;
  return offerScenario_->IsRewardedOfferAvailable();
}

bool PlacementAdsProvider::IsRewardedReady() { return Network::IsReady(keys.RewardedId.value_or("")); }

void PlacementAdsProvider::ShowRewarded() {
  // A routine started after Dispose would escape its StopAllRoutines, hence the test.
  if (!disposed_) StartRoutine(RewardedRequest());
}

void PlacementAdsProvider::ShowBanner() {
  if (!disposed_) StartRoutine(BannerRequest());
}

void PlacementAdsProvider::ShowDesignatedInterstitial() {
  if (!offerScenario_) return;
  // The policy decides whether this request passes; if it does, the callback takes the same path
  // as an immediate interstitial.
  offerScenario_->ScheduleDesignatedInterstitialTimer([h = HandleOf(this)] {
    if (PlacementAdsProvider* self = h.get()) self->ShowInterstitial();
  });
}

// Neither mutes nor resets the designated count: once the count has reached its
// threshold, every later designated request shows one.
void PlacementAdsProvider::ShowInterstitial() {
  if (!dispatcher) return;
  dispatcher->Enqueue([h = HandleOf(this)] {
    if (PlacementAdsProvider* self = h.get()) self->StartRoutine(self->InterstitialRequest());
  });
}

void PlacementAdsProvider::Dispose() {
  // Sets and tests the flag in one step, so when OnDestroy follows an explicit Dispose the second
  // call returns here.
  if (std::exchange(disposed_, true)) return;
  // Has to precede HideBanner: a BannerRequest still polling could otherwise put a banner up after
  // it was taken down.
  StopAllRoutines();
  if (offerScenario_) offerScenario_->Dispose();
  offerScenario_ = nullptr;
  Network::HideBanner();
}

void PlacementAdsProvider::InterstitialFinished(ShowResult) {
  Log("AdService :: {0} :: Interstitial finished");
  // Cleared before the view event, so a handler that asks IsInterstitialVisible already gets
  // false.
  interstitialVisibilityFlag = false;
  if (logInterstitialViewed) logInterstitialViewed();
}

void PlacementAdsProvider::RewardedFinished(ShowResult result) {
  Debug::Log(Format("AdService :: {0} :: Rewarded finished :: {1}", Service(offerScenario_), Network::NameOf(result)));
  switch (result) {
    case ShowResult::Skipped:
    case ShowResult::Failed:  // counted as a cancel: the caller waits for one of the two
      if (usageFacade_) usageFacade_->CallCancel();
      if (player) player->Unmute();
      break;
    case ShowResult::Finished:
      // Success passes through the dispatcher's queue, whereas a cancel reaches the facade inside
      // this callback. The provider may be gone by the time the queued work runs, so the handle is
      // checked once more.
      if (dispatcher)
        dispatcher->Enqueue([h = HandleOf(this)] {
          PlacementAdsProvider* self = h.get();
          if (!self) return;
          if (self->usageFacade_) self->usageFacade_->CallSuccess();
          if (self->player) self->player->Unmute();
        });
      Log("AdService :: {0} :: Rewarded Done");
      break;
  }
}

}  // namespace QV::Services::Ads
