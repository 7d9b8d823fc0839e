/*
 * Fills the two labels once, from the controller's values at creation, and leaves the rest to
 * three handlers that run on dismissal.
 */
#include "daily/daily_reward_screen.h"

#include "daily/i_daily_controller.h"
#include "gameplay/input_lock_system.h"
#include "platform/core/format.h"
#include "platform/ui/text.h"

namespace QV::Challenges::Daily {

void DailyRewardScreen::LogDoneEvent(DoneEvent* _analyitcsData) {
  if (_analyitcsData) _analyitcsData->Log("game", "challenge", "complete");
}

void DailyRewardScreen::OnCreated(Input::InputLockSystem* _input, IDailyController* _controller) {
  // Given back only by the dismissal handler below, so input stays locked until the screen is
  // dismissed.
  _input->RequestLock();
  if (Text* t = rewardText.get()) t->SetText(Format("+{0} exp", _controller->ExpReward()));
  if (Text* t = sauseText.get()) t->SetText(Format("x{0}", _controller->SauseReward()));
  OnWillDismissed().Subscribe(this, [_controller] { _controller->RewardClaimed(); });
  OnWillDismissed().Subscribe(this, [_input] { _input->RequestUnlock(); });
  OnWillDismissed().Subscribe(this, [_controller] { _controller->Close(true); });
}

}  // namespace QV::Challenges::Daily
