#pragma once
// The ad offer policy: paces the rewarded-video continue (offered after a number of failed
// tables) and the designated interstitial (shown after a number of requests). Main thread.
#include <functional>
#include <string>

#include "platform/core/disposable.h"
#include "platform/core/event.h"

namespace QV::Services::Ads {

// Called when the policy lets a designated interstitial through.
PZ_DELEGATE(InterstitialTimerFiredDelegate, void());

class IAdOfferResponsible : public IDisposable {
 public:
  // Ads are on.
  virtual bool Enabled() const = 0;
  // The configured ad service, for log lines.
  virtual const std::string& ServiceKey() const = 0;
  // One request for the designated interstitial; calls back when the policy allows one.
  virtual void ScheduleDesignatedInterstitialTimer(const InterstitialTimerFiredDelegate& _delegateCallback) = 0;
  // An interstitial was shown: start counting requests again.
  virtual void ResetDesignatedInterstitialTimer() = 0;
  // Whether a rewarded continue may be offered now (logs its answer).
  virtual bool IsRewardedOfferAvailable() = 0;
  // One more failed table.
  virtual void ProgressRewardedOffer() = 0;
  // The player took the rewarded continue.
  virtual void MarkRewardedAsAccepted() = 0;
};

}  // namespace QV::Services::Ads
