#pragma once
// The skip offer's confirmation panel on the daily entry screen. Confirming shows a
// rewarded video; when the video pays, the challenge moves on to the next daily level
// (the screen redraws) and the panel closes; when it does not, the panel just closes.
//
// The panel starts closed: it hides its own object when created; the screen's skip
// control opens it, its cancel button's listeners close it.
#include "daily/daily_skip_delegate.h"
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "platform/engine/component.h"
#include "restoration/i_usage_facade.h"
#include "services/ads/ad_delegates.h"

namespace QV {
class Button;
}

namespace QV::Challenges::Daily {

class SkipChallengeHandler : public Component {
  PZ_INJECTABLE(SkipChallengeHandler, Field(&SkipChallengeHandler::facade, RESTORATION_FACADE_ID::ADS),
                Field(&SkipChallengeHandler::showRewarded), Field(&SkipChallengeHandler::skip),
                Field(&SkipChallengeHandler::rewardedReady, Injection::Optional{}))

 public:
  IUsageFacade* facade = nullptr;  // the rewarded video's outcome
  ShowRewardedVideo showRewarded;
  DailySkipDelegate skip;
  IsRewardedReady rewardedReady;  // empty: the confirm always asks for the video
  Handle<Button> cancelButton;   // template; its listeners close the panel
  Handle<Button> confirmButton;  // template (may be empty); takes presses only while a video is loaded

  // The panel's confirm button.
  void Confirmed();
  void SkipSuccessful(IUsageFacade* _facade);
  void SkipCanceled();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Close();
  bool listening_ = false;
};

}  // namespace QV::Challenges::Daily
