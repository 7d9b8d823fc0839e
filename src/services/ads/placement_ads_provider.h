#pragma once
// The provider of the placement network: nothing is kept loaded; each show waits, frame by
// frame, for the network to be initialised and the placement to be ready, then shows it.
// The network calls the finish callbacks on the main thread.
//
// A rewarded video that fails to play counts as a cancel here, so the offer that asked
// for it ends instead of waiting for an answer that would never come.
#include <functional>

#include "platform/core/disposable.h"
#include "platform/di/injectable.h"
#include "platform/engine/component.h"
#include "restoration/i_usage_facade.h"
#include "services/ads/ad_keys.h"
#include "services/ads/i_ads_provider.h"

namespace QV {
class MainThreadDispatcher;
namespace Audio {
class AudioPlayer;
}
namespace Sdk::PlacementAds {
enum class ShowResult;
}
}  // namespace QV

namespace QV::Services::Ads {

class PlacementAdsProvider : public Component, public IAdsProvider, public IDisposable {
  PZ_INJECTABLE(PlacementAdsProvider,
                Field(&PlacementAdsProvider::usageFacade_, Injection::Optional{RESTORATION_FACADE_ID::ADS}),
                Field(&PlacementAdsProvider::keys), Field(&PlacementAdsProvider::player, Injection::Optional{}),
                Field(&PlacementAdsProvider::logInterstitialViewed, Injection::Optional{"log_interstitial"}),
                Field(&PlacementAdsProvider::dispatcher), Method(&PlacementAdsProvider::Prepare))

 public:
  // Injection method: logs the keys; with ads on, shows the banner.
  void Prepare(IAdOfferResponsible* _adScenario);

  IUsageFacade* UsageFacade() const override { return usageFacade_; }
  IAdOfferResponsible* OfferScenario() const override { return offerScenario_; }
  bool IsRewardedAvailable() override;
  bool IsRewardedReady() override;
  bool IsInterstitialVisible() override { return interstitialVisibilityFlag; }
  void ShowRewarded() override;
  void ShowBanner() override;
  void ShowDesignatedInterstitial() override;
  void ShowInterstitialImmediate() override { ShowInterstitial(); }
  // What its destruction does, done now: disposes the policy, ends the requests and takes
  // the banner down. Twice is harmless.
  void Dispose() override;

 protected:
  void OnDestroy() override { Dispose(); }

 private:
  Routine InitializeNetwork();
  Routine BannerRequest();
  Routine InterstitialRequest();
  Routine RewardedRequest();
  void ShowInterstitial();
  void InterstitialFinished(Sdk::PlacementAds::ShowResult result);
  void RewardedFinished(Sdk::PlacementAds::ShowResult result);
  void Log(const char* line) const;

  IUsageFacade* usageFacade_ = nullptr;
  IAdOfferResponsible* offerScenario_ = nullptr;
  bool interstitialVisibilityFlag = false;
  bool disposed_ = false;
  AdKeys keys;
  Audio::AudioPlayer* player = nullptr;
  std::function<void()> logInterstitialViewed;
  MainThreadDispatcher* dispatcher = nullptr;
};

}  // namespace QV::Services::Ads
