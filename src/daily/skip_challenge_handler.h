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
                Field(&SkipChallengeHandler::showRewarded), Field(&SkipChallengeHandler::skip))

 public:
  IUsageFacade* facade = nullptr;  // the rewarded video's outcome
  ShowRewardedVideo showRewarded;
  DailySkipDelegate skip;
  Handle<Button> cancelButton;  // template; its listeners close the panel

  // The panel's confirm button.
  void Confirmed();
  void SkipSuccessful(IUsageFacade* _facade);
  void SkipCanceled();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Close();
  bool listening_ = false;
};

}  // namespace QV::Challenges::Daily
