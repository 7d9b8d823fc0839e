#pragma once
// The one ad offer policy, app-wide, tuned by the remote ads parameters. Its counters are
// not stored: they start at 0 at each start. There is no clock despite the names: the
// designated interstitial is paced by counting requests.
#include <cstdint>

#include "platform/di/injectable.h"
#include "services/ads/i_ad_offer_responsible.h"
#include "services/remote_config/ads_config.h"

namespace QV::Services::Ads {

class AdResponsible : public IAdOfferResponsible {
  PZ_INJECTABLE(AdResponsible, Ctor<AdsConfig>(), Interfaces<IAdOfferResponsible>())

 public:
  // Logs the configuration and keeps a copy.
  explicit AdResponsible(AdsConfig _config);

  bool Enabled() const override { return config.Active; }
  const std::string& ServiceKey() const override { return config.Service; }
  void ScheduleDesignatedInterstitialTimer(const InterstitialTimerFiredDelegate& _delegateCallback) override;
  void ResetDesignatedInterstitialTimer() override { restartCount = 0; }
  bool IsRewardedOfferAvailable() override;
  void ProgressRewardedOffer() override { ++rewardedTicker; }  // also when ads are off
  void MarkRewardedAsAccepted() override { rewardedTicker = 0; }
  // Logs "Timer :: Disposed".
  void Dispose() override;

  std::int32_t rewardedTickerForTest() const { return rewardedTicker; }
  std::int32_t restartCountForTest() const { return restartCount; }

 private:
  AdsConfig config;
  std::int32_t rewardedTicker = 0;  // failed tables since the last accepted rewarded continue
  std::int32_t restartCount = 0;    // designated requests counted since the last reset
};

}  // namespace QV::Services::Ads
