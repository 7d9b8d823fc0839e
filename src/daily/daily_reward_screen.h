#pragma once
// The screen after a solved daily level: the experience and sauce rewards. Dismissing it
// (its template's close control) pays them into the player record, prepares the next
// daily level, unlocks input, marks the period completed and returns to the menu.
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "services/analytics/events/daily_challenge_analytics_data.h"
#include "services/analytics/events/i_analytics_event.h"
#include "ui/screens/ui_screen_base.h"

namespace QV {
class Animator;
class Text;
namespace Input {
class InputLockSystem;
}
}  // namespace QV

namespace QV::Challenges::Daily {

class IDailyController;

class DailyRewardScreen : public UI::Screens::UIScreenBase {
  using DoneEvent = Services::Analytics::Events::IAnalyticsEvent<Services::Analytics::Events::DailyChallengeDoneAnalyticsData>;
  PZ_INJECTABLE(DailyRewardScreen, Method(&DailyRewardScreen::LogDoneEvent), Method(&DailyRewardScreen::OnCreated))

 public:
  static constexpr const char* kScreenId = "daily_reward";
  std::string ScreenId() const override { return kScreenId; }

  // Template data: the animator plays the template's own animation; the two labels.
  Handle<Animator> animator;
  Handle<Text> rewardText, sauseText;

  // Injection methods, in this order. The event is read before any reward is applied.
  void LogDoneEvent(DoneEvent* _analyitcsData);
  void OnCreated(Input::InputLockSystem* _input, IDailyController* _controller);
};

}  // namespace QV::Challenges::Daily
