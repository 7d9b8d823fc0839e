#pragma once
// The screen after a failed table: the level and its score, the continue offer's ticker
// (none when no continue is possible, and then the fail sound), a restart button that
// fades in and a way home. A paid continue resumes the table; a restart (chosen, or the
// countdown's end) gives an interstitial its chance, then resets the run and reloads the
// scene. Made anew for each failure.
#include <string>

#include "audio/audio_player.h"
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "platform/engine/routine.h"
#include "platform/ui/text.h"
#include "progress/final_level_score_event.h"
#include "progress/i_leveling_facade.h"
#include "restoration/i_restorator.h"
#include "restoration/i_subview_model.h"
#include "restoration/i_usage_facade.h"
#include "services/analytics/events/fail_restored_analytics_event.h"
#include "ui/screens/ui_screen_base.h"

namespace QV {
namespace Input {
class IInputLocker;
}
namespace UI::Elements {
class RestartButton;
class ReturnHomeButton;
class TickerView;
}  // namespace UI::Elements
}  // namespace QV

namespace QV::UI::Screens {

class RestorationUIScreen : public UIScreenBase {
  PZ_INJECTABLE(RestorationUIScreen, Field(&RestorationUIScreen::container),
                Field(&RestorationUIScreen::restorationEventData), Field(&RestorationUIScreen::levelingSystem),
                Method(&RestorationUIScreen::LockPlayerInput), Method(&RestorationUIScreen::OnPresented),
                Method(&RestorationUIScreen::DisplayFailedProgress),
                Method(&RestorationUIScreen::DelegateSuccessfulRestorationTo),
                Method(&RestorationUIScreen::playFailSound))

 public:
  static constexpr const char* kScreenId = "restoration";
  static constexpr const char* kLevelUpScreenId = "level_up";
  static constexpr float kFailSoundGain = 7.0f;
  std::string ScreenId() const override { return kScreenId; }

  // Scene data.
  Handle<Text> levelLabel;
  Handle<Text> scoreLabel;
  Handle<Elements::RestartButton> restartButton;
  Handle<Elements::ReturnHomeButton> returnHomeButton;

  // Injection methods, in this order.
  void LockPlayerInput(Input::IInputLocker* _input);
  void OnPresented(Elements::ISubviewModel<Elements::TickerView>* _ticker, IUsageFacade* _restorationFacade);
  void DisplayFailedProgress(States::FinalLevelScoreEvent _progress);
  void DelegateSuccessfulRestorationTo(OnFailRestored _delegate);
  void playFailSound(AudioPlayer* _player, const AudioClipRef& _clip);

  // The facade's success: the continue is paid.
  void RestorationOfferDone(IUsageFacade* _facade);
  // The restart button's click, and the countdown's end.
  void OnRestartButtonClicked();
  void RestartSession();
  void ShowLevelUp();
  void ResetSceneAndProgress();
  void CleanUp();

  // The offer's ticker; null when no continue is possible or once it is gone.
  Elements::ISubviewModel<Elements::TickerView>* ticker() const;

  void OnDestroy() override;

 private:
  Routine WaitForInterstitials();
  // Leaves the facade's lists; safe to call more than once.
  void LeaveFacade();

  DiContainer* container = nullptr;  // the scene container
  Handle<Component> ticker_;          // the ticker's component, checked before each use
  OnFailRestored failRestored;
  Services::Analytics::Events::FailRestoredAnalyticsEvent restorationEventData;
  States::Ranking::ILevelingFacade* levelingSystem = nullptr;
  IUsageFacade* facade_ = nullptr;  // app-wide; subscribed while the screen shows an offer
  RoutineHandle restartRoutine_;
};

}  // namespace QV::UI::Screens
