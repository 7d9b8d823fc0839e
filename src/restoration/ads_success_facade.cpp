#include "restoration/ads_success_facade.h"

#include "platform/di/di_container.h"
#include "services/analytics/log_key_formatter.h"

namespace QV {

using Services::Analytics::LogKeyFormatter;
using Services::Analytics::Events::AdResultAnalyticsEvent;

void AdsSuccessFacade::LogResult(const char* action, const char* token) {
  // The facade lives for the run: the level and rank of this moment, not of its creation.
  if (container_) container_->Inject(&adEventData);
  if (adEventData.logger) adEventData.Log(token, LogKeyFormatter("ad", "rewarded", action));
}

void AdsSuccessFacade::CallSuccess() {
  rewardDone = true;
  LogResult("view", AdResultAnalyticsEvent::kRewardedViewToken);
  Success_.Raise(this);
  Success_.Clear();
}

void AdsSuccessFacade::CallCancel() {
  if (rewardDone) return;  // the close report of a video that paid out
  LogResult("cancel", AdResultAnalyticsEvent::kRewardedCancelToken);
  Cancel_.Raise();
}

void AdsSuccessFacade::Clear() {
  Success_.Clear();
  Cancel_.Clear();
}

}  // namespace QV
