/*
 * Runs the screen of one failed table from injection to its end. OnPresented connects the payment
 * facade and the ticker to the two ways on: RestorationOfferDone, which calls failRestored and
 * dismisses the screen, and OnRestartButtonClicked, which waits out an interstitial before
 * RestartSession leads to the reset, directly or after the level-up screen. The facade outlives
 * the screen and its handlers capture this, so LeaveFacade runs at dismissal, at a restart and at
 * destruction.
 */
#include "restoration/restoration_ui_screen.h"

#include "gameplay/input_lock_system.h"
#include "gameplay/run_events.h"
#include "platform/core/log.h"
#include "platform/di/di_container.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "progress/i_level_owner.h"
#include "restoration/restart_button.h"
#include "restoration/return_home_button.h"
#include "restoration/ticker_view.h"
#include "services/ads/ad_delegates.h"
#include "services/analytics/log_key_formatter.h"

namespace QV::UI::Screens {

using Elements::ISubviewModel;
using Elements::TickerView;
using Services::Analytics::LogKeyFormatter;

ISubviewModel<TickerView>* RestorationUIScreen::ticker() const {
  Component* c = ticker_.get();
  return c ? dynamic_cast<ISubviewModel<TickerView>*>(c) : nullptr;
}

void RestorationUIScreen::LockPlayerInput(Input::IInputLocker* _input) {
  if (_input) {
    _input->RequestLock();
    OnWillDismissed().Subscribe(this, [_input] { _input->RequestUnlock(); });
  }
  OnWillDismissed().Subscribe(this, [this] { CleanUp(); });
}

void RestorationUIScreen::OnPresented(ISubviewModel<TickerView>* _ticker, IUsageFacade* _restorationFacade) {
  Debug::Log("Restoration presented");
  restorationEventData.Log(LogKeyFormatter("game", "level", "fail"), _restorationFacade);
  ticker_ = {};
  if (auto* c = dynamic_cast<Component*>(_ticker)) ticker_ = HandleOf(c);
  // Without a ticker there is no offer: the failure has been logged above, and facade_ stays null,
  // which makes LeaveFacade do nothing.
  if (!_ticker) return;

  _ticker->Superview(&transform());
  facade_ = _restorationFacade;
  if (facade_) {
    facade_->Success().Subscribe(this, [this](IUsageFacade* f) { RestorationOfferDone(f); });
    // Closing the ticker also drops its time-up handlers, so after a cancelled video no countdown
    // forces a restart; the next handler shows the restart button at once instead.
    facade_->Cancel().Subscribe(this, [this] {
      if (ISubviewModel<TickerView>* t = ticker()) t->Close();
    });
    facade_->Cancel().Subscribe(this, [this] {
      if (Elements::RestartButton* b = restartButton.get()) b->Show();
    });
  }
  if (Elements::ReturnHomeButton* home = returnHomeButton.get())
    home->onClick().Subscribe(this, [this] { DismissWindow(); });
  OnWillDismissed().Subscribe(this, [this] {
    LeaveFacade();
    failRestored = {};
  });
  _ticker->OnTimeIsUp().Subscribe(this, [this] { OnRestartButtonClicked(); });
}

void RestorationUIScreen::DisplayFailedProgress(States::FinalLevelScoreEvent _progress) {
  if (Text* t = levelLabel.get()) t->SetText("LEVEL " + std::to_string(restorationEventData.levelState.Pack));
  if (Text* t = scoreLabel.get()) t->SetText("SCORE " + std::to_string(_progress.GainedScore));
}

void RestorationUIScreen::DelegateSuccessfulRestorationTo(OnFailRestored _delegate) { failRestored = std::move(_delegate); }

void RestorationUIScreen::playFailSound(AudioPlayer* _player, const AudioClipRef& _clip) {
  if (_player && _clip) _player->PlaySingle(_clip, kFailSoundGain);
}

void RestorationUIScreen::RestorationOfferDone(IUsageFacade* _facade) {
  restorationEventData.Log(LogKeyFormatter("game", "level", "continue"), _facade);
  // Key returns a reference to a string, not a temporary, so the view stays valid for the call.
  RunEvents::Raise(RunEvents::Kind::Continue, _facade ? std::string_view(_facade->Key()) : std::string_view("none"));
  // A promotion earned during the failed table is applied now.
  if (levelingSystem) levelingSystem->Present();
  // Must come before DismissWindow, because the dismissal handler empties failRestored.
  if (failRestored) failRestored();
  DismissWindow();
}

void RestorationUIScreen::OnRestartButtonClicked() {
  restorationEventData.levelState.Log(LogKeyFormatter("game", "level", "restart"));
  // A second click, or the countdown ending after a click, replaces the wait in progress, so the
  // two do not both lead to a restart.
  restartRoutine_.Stop();
  restartRoutine_ = StartRoutine(WaitForInterstitials());
}

Routine RestorationUIScreen::WaitForInterstitials() {
  const IsInterstitialVisible visible = container->Get<IsInterstitialVisible>(Injection::Optional{});
  const ShowInterstitialAd show = container->Get<ShowInterstitialAd>(Injection::Optional{});
  if (show) show();  // the ad policy decides whether one comes
  // Waits at least one frame so that an ad just requested can become visible before the first
  // check; with no visibility delegate the loop ends after that frame.
  do {
    co_await NextFrame{};
  } while (visible && visible());
  RestartSession();
}

void RestorationUIScreen::RestartSession() {
  // A restart ends the offer: a video's late report must not resume the table now.
  LeaveFacade();
  // A pending promotion shows the rank held; it is applied when the leveling system next
  // presents it.
  if (levelingSystem && levelingSystem->AreRequirementsMet()) {
    ShowLevelUp();
  } else {
    // This path resets through the screen's own dismissal; the level-up path does not dismiss it
    // and hangs the reset on the other screen's dismissal.
    OnWillDismissed().Subscribe(this, [this] { ResetSceneAndProgress(); });
    DismissWindow();
  }
  gameObject()->SetActive(false);
}

void RestorationUIScreen::ShowLevelUp() {
  UIScreenBase* levelUp = container->Resolve<UIScreenBase>(kLevelUpScreenId);
  // This screen stays, inactive, until the scene reloads.
  Handle<Component> self = HandleOf<Component>(this);
  // The handle is tested before this is used, in case the level-up screen is dismissed after this
  // one is destroyed.
  levelUp->OnWillDismissed().Subscribe(this, [this, self] {
    if (self) ResetSceneAndProgress();
  });
}

// The reload is handed to the owner as a callback, so it follows the owner's reset instead of
// racing it. The callback captures nothing and so does not need this screen alive; the active
// scene's own index loads the same scene again.
void RestorationUIScreen::ResetSceneAndProgress() {
  ILevelOwner* owner = container->Resolve<ILevelOwner>();
  owner->ResetPlayerProgress([] {
    if (Engine* e = Engine::Current()) e->LoadScene(e->activeScene().buildIndex());
  });
}

void RestorationUIScreen::CleanUp() {
  Debug::Log("Destroy screen");
  if (ISubviewModel<TickerView>* t = ticker()) t->OnTimeIsUp().UnsubscribeAll(this);
}

void RestorationUIScreen::LeaveFacade() {
  if (!facade_) return;
  facade_->Success().UnsubscribeAll(this);
  facade_->Cancel().UnsubscribeAll(this);
  facade_ = nullptr;
}

void RestorationUIScreen::OnDestroy() {
  // Also when the scene goes without a dismissal (a restart through the level-up screen).
  LeaveFacade();
  // The button may be destroyed before the screen; its handle then gives null and there is nothing
  // to leave.
  if (Elements::ReturnHomeButton* home = returnHomeButton.get()) home->onClick().UnsubscribeAll(this);
}

}  // namespace QV::UI::Screens
