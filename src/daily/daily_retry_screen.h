#pragma once
// The screen after the daily time limit ran out: for ten seconds it offers a restart of
// the level paid by a rewarded video. Declining, or letting the bar run empty, returns to
// the menu with the challenge still available; a video that does not pay out does too.
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "platform/engine/routine.h"
#include "progress/i_game_progress_flow.h"
#include "restoration/i_usage_facade.h"
#include "services/ads/ad_delegates.h"
#include "ui/screens/ui_screen_base.h"

namespace QV {
class Button;
class FrameBasedTimer;
class Image;
namespace Input {
class IInputLocker;
}
}  // namespace QV

namespace QV::Challenges::Daily {

class DailyRetryScreen : public UI::Screens::UIScreenBase {
  PZ_INJECTABLE(DailyRetryScreen, Field(&DailyRetryScreen::rewardedVideo),
                Field(&DailyRetryScreen::rewardedReady, Injection::Optional{}), Field(&DailyRetryScreen::timer),
                Method(&DailyRetryScreen::OnCreated, RESTORATION_FACADE_ID::ADS), Method(&DailyRetryScreen::OnPrepare))

 public:
  static constexpr const char* kScreenId = "daily_retry";
  static constexpr float kOfferSeconds = 10;
  std::string ScreenId() const override { return kScreenId; }

  // Template data: the bar that empties over the offer's time; the accept button (may be
  // empty), which takes presses only while a video is ready to play.
  Handle<Image> fillBar;
  Handle<Button> acceptButton;
  // Injected.
  ShowRewardedVideo rewardedVideo;
  IsRewardedReady rewardedReady;  // empty: the accept always asks for the video
  FrameBasedTimer* timer = nullptr;

  // Injection methods, in this order.
  void OnCreated(IUsageFacade* _usage, RestartLevelDelegate _restart, LevelExitDelegate _exitLevel);
  void OnPrepare(Input::IInputLocker* _input);
  // The template's two buttons.
  void OnAcceptButtonClicked();
  void OnDeclinedButtonClicked();
  void OnTick(double _secondsLeft);

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  IUsageFacade* facade_ = nullptr;
  RoutineHandle tickRoutine_;
  LevelExitDelegate exitLevel_;
  bool leaving_ = false;  // the exit has been asked for
  bool accepted_ = false;  // the video has been asked for
};

}  // namespace QV::Challenges::Daily
