/*
 * Turns touches of one interface point into immediate interstitial requests.
 */
#include "services/ads/triggers/call_count_based_interstitial_trigger.h"

namespace QV::Services::Ads::Triggers {

void CallCountBasedInterstitialTrigger::Touch() {
  if (!config.IsActive) return;
  // With TriggerOn 3, touches one and two return here and the third shows.
  if (++callCount_ < config.TriggerOn) return;
  // Cleared before the call, so a touch made from inside it starts a new count.
  callCount_ = 0;
  if (showInterstitial) showInterstitial();
}

}  // namespace QV::Services::Ads::Triggers
