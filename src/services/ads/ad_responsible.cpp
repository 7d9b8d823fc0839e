/*
 * Decides when ads may be offered by comparing two counters with the remote configuration; callers
 * move the counters through the header's inline methods.
 */
#include "services/ads/ad_responsible.h"

#include "platform/core/log.h"

namespace QV::Services::Ads {

AdResponsible::AdResponsible(AdsConfig _config) {
  Debug::Log(Format("Ad Config\n:: <b>active - {3}</b>\n:: <b>service - {2}</b>\n:: <b>rewarded at each - {0}</b>\n"
                    ":: <b>interstitial timer - {1}</b>",
                    _config.RewardedAtEach, _config.InterstitialTimer, _config.Service, _config.Active));
  config = std::move(_config);
}

void AdResponsible::ScheduleDesignatedInterstitialTimer(const InterstitialTimerFiredDelegate& _delegateCallback) {
  if (!config.Active) return;
  // Once the threshold is reached every request calls back, until a shown one resets it.
  if (restartCount >= config.InterstitialCount) {
    // With an InterstitialCount of 3, the first three requests only count and the fourth calls
    // back.
    if (_delegateCallback) _delegateCallback();
  } else {
    ++restartCount;
  }
}

bool AdResponsible::IsRewardedOfferAvailable() {
  // The ticker is only compared here, so the offer stays open until MarkRewardedAsAccepted clears
  // it.
  const bool result = config.Active && rewardedTicker >= config.RewardedAtEach;
  Debug::Log(Format("AdService :: IsRewardedAvailable :: {0} = {1}", config.Service, result));
  return result;
}

void AdResponsible::Dispose() { Debug::Log("Timer :: Disposed"); }

}  // namespace QV::Services::Ads
