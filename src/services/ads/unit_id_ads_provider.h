#pragma once
// The provider of the unit-id network: a banner, an interstitial and the network's single
// rewarded video, each loaded ahead and shown on demand.
//
// The network raises its events on its own threads. The handlers touch only what they
// share with the provider (Shared, below: the keys, the request, the interstitial under a
// lock); everything that touches the game (the continue facade, the audio, the visibility
// flag, the interstitial-view event, the retry waits) is handed to the main thread, and
// checked there against the provider still being alive. Destroying the provider leaves
// every network event, so no handler runs after it.
#include <functional>
#include <memory>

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
namespace Sdk::UnitAds {
class AdRequest;
class BannerView;
class RewardBasedVideoAd;
}  // namespace Sdk::UnitAds
}  // namespace QV

namespace QV::Services::Ads {

class UnitIdAdsProvider : public Component, public IAdsProvider, public IDisposable {
  PZ_INJECTABLE(UnitIdAdsProvider, Field(&UnitIdAdsProvider::usageFacade_, Injection::Optional{RESTORATION_FACADE_ID::ADS}),
                Field(&UnitIdAdsProvider::keys), Field(&UnitIdAdsProvider::player, Injection::Optional{}),
                Field(&UnitIdAdsProvider::logInterstitialViewed, Injection::Optional{"log_interstitial"}),
                Field(&UnitIdAdsProvider::rewardBasedVideo), Field(&UnitIdAdsProvider::request),
                Field(&UnitIdAdsProvider::dispatcher), Method(&UnitIdAdsProvider::Prepare))

 public:
  UnitIdAdsProvider();
  ~UnitIdAdsProvider() override;

  // Injection method, on the main thread: subscribes to the rewarded video and loads one;
  // with ads on, shows the banner and loads an interstitial.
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
  // What its destruction does, done now (the ads services call it before the policy goes):
  // disposes the policy, leaves the network's events, destroys the banner and the
  // interstitial. Twice is harmless.
  void Dispose() override;

  struct Shared;
  // Main thread, from the network's events.
  void InterstitialHidden();
  void LogInterstitialViewed();

 protected:
  void OnDestroy() override;

 private:
  void ShowInterstitial();
  void LoadRewarded();
  void BannerClosed();
  void RewardedOutcome(bool success, const char* line);

  IUsageFacade* usageFacade_ = nullptr;
  IAdOfferResponsible* offerScenario_ = nullptr;
  bool interstitialVisibilityFlag = false;
  AdKeys keys;
  Audio::AudioPlayer* player = nullptr;
  std::function<void()> logInterstitialViewed;
  Sdk::UnitAds::RewardBasedVideoAd* rewardBasedVideo = nullptr;
  Sdk::UnitAds::AdRequest* request = nullptr;
  MainThreadDispatcher* dispatcher = nullptr;
  std::unique_ptr<Sdk::UnitAds::BannerView> bannerView;
  std::shared_ptr<Shared> shared_;
};

}  // namespace QV::Services::Ads
