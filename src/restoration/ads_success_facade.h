#pragma once
// The rewarded-video channel of a continue or a bonus. The ad providers report each
// video's outcome here: CallSuccess when it pays out, CallCancel when it is closed or
// cancelled. A video that paid out is closed afterwards too, so a cancel after a success
// of the same video is ignored; each new request of a video starts afresh, so a later
// video's cancel is heard. Cancel handlers stay subscribed until their owners leave or
// Clear is called. Main thread.
#include <string>

#include "platform/di/injectable.h"
#include "restoration/i_usage_facade.h"
#include "services/ads/i_rewarded_request_listener.h"
#include "services/analytics/events/ad_result_analytics_event.h"

namespace QV {

class AdsSuccessFacade : public IUsageFacade, public Services::Ads::IRewardedRequestListener {
  PZ_INJECTABLE(AdsSuccessFacade, Field(&AdsSuccessFacade::adEventData), Field(&AdsSuccessFacade::container_),
                Interfaces<IUsageFacade, Services::Ads::IRewardedRequestListener>())

 public:
  const std::string& Key() const override { return key_; }
  Event<IUsageFacade*>& Success() override { return Success_; }
  Event<>& Cancel() override { return Cancel_; }
  void CallCancel() override;
  void CallSuccess() override;
  // Drops every handler; rewardDone stays as it is.
  void Clear() override;
  // A new video is on its way: its cancel counts again.
  void RewardedVideoRequested() override { rewardDone = false; }

  bool RewardDone() const { return rewardDone; }

 private:
  void LogResult(const char* action, const char* token);

  const std::string key_ = "rewarded";
  bool rewardDone = false;  // the current video has paid out
  Services::Analytics::Events::AdResultAnalyticsEvent adEventData;
  Event<> Cancel_;
  Event<IUsageFacade*> Success_;
  // The app-wide container, to read the player's values afresh for each event.
  DiContainer* container_ = nullptr;
};

}  // namespace QV
