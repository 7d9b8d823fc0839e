#pragma once
// Counts touches and shows an interstitial at once every config.TriggerOn of them (0 or 1:
// every touch). An inactive trigger neither counts nor shows. One per id for the run.
#include <cstdint>

#include "platform/di/injectable.h"
#include "services/ads/ad_delegates.h"
#include "services/ads/triggers/i_trigger.h"
#include "services/remote_config/interstitial_trigger_config.h"

namespace QV::Services::Ads::Triggers {

class CallCountBasedInterstitialTrigger : public ITrigger {
  PZ_INJECTABLE(CallCountBasedInterstitialTrigger, Field(&CallCountBasedInterstitialTrigger::config),
                Field(&CallCountBasedInterstitialTrigger::showInterstitial), Interfaces<ITrigger>())

 public:
  bool IsActive() const override { return config.IsActive; }
  void Touch() override;

  const InterstitialTriggerConfig& configuration() const { return config; }
  std::int32_t callCount() const { return callCount_; }

 private:
  InterstitialTriggerConfig config{false, 0, ""};
  ShowInterstitialAdImmediate showInterstitial;
  std::int32_t callCount_ = 0;  // touches since the last interstitial
};

}  // namespace QV::Services::Ads::Triggers
