#pragma once
// One ad network as the game uses it. The ads services make exactly one per run (or none)
// and reach it only through the ad delegates. Main thread.
#include "services/ads/i_ad_offer_responsible.h"

namespace QV {
class IUsageFacade;
}

namespace QV::Services::Ads {

class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;
  // The rewarded continue facade told of rewarded results; may be null.
  virtual IUsageFacade* UsageFacade() const = 0;
  // The ad offer policy; null before Prepare.
  virtual IAdOfferResponsible* OfferScenario() const = 0;
  // A rewarded video is ready and the policy allows one now (the policy asked last).
  virtual bool IsRewardedAvailable() = 0;
  // A rewarded video is loaded and can be shown now, whatever the policy says.
  virtual bool IsRewardedReady() = 0;
  virtual bool IsInterstitialVisible() = 0;
  // Does not check readiness: ask IsRewardedAvailable first.
  virtual void ShowRewarded() = 0;
  virtual void ShowBanner() = 0;
  // One request for the designated interstitial, paced by the policy.
  virtual void ShowDesignatedInterstitial() = 0;
  virtual void ShowInterstitialImmediate() = 0;
};

}  // namespace QV::Services::Ads
