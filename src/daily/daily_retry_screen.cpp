#include "daily/daily_retry_screen.h"

#include "gameplay/input_lock_system.h"
#include "platform/ui/image.h"
#include "timing/frame_based_timer.h"
#include "ui/elements/video_ready_gate.h"

namespace QV::Challenges::Daily {

void DailyRetryScreen::OnCreated(IUsageFacade* _usage, RestartLevelDelegate _restart, LevelExitDelegate _exitLevel) {
  facade_ = _usage;
  exitLevel_ = _exitLevel;
  if (!facade_) return;
  IUsageFacade* facade = facade_;
  facade_->Success().Subscribe(this, [facade, _restart](IUsageFacade*) {
    facade->Clear();
    if (_restart) _restart();
  });
  facade_->Cancel().Subscribe(this, [this] {
    leaving_ = true;
    if (exitLevel_) exitLevel_();
  });
}

void DailyRetryScreen::OnPrepare(Input::IInputLocker* _input) {
  _input->RequestLock();
  OnWillDismissed().Subscribe(this, [_input] { _input->RequestUnlock(); });
  if (Image* bar = fillBar.get()) bar->SetFillAmount(1);
  if (timer)
    tickRoutine_ = timer->Schedule(kOfferSeconds, [this] { OnDeclinedButtonClicked(); }, [this](double left) { OnTick(left); });
}

void DailyRetryScreen::OnTick(double _secondsLeft) {
  if (Image* bar = fillBar.get()) bar->SetFillAmount(float(_secondsLeft / kOfferSeconds));
}

void DailyRetryScreen::Update() {
  if (!accepted_) UI::Elements::GateOnVideo(acceptButton.get(), rewardedReady);
}

void DailyRetryScreen::OnAcceptButtonClicked() {
  // Nothing to play: the offer keeps counting down rather than stopping for nothing.
  if (accepted_ || !UI::Elements::VideoReady(rewardedReady)) return;
  accepted_ = true;
  tickRoutine_.Stop();
  if (rewardedVideo) rewardedVideo();
}

void DailyRetryScreen::OnDeclinedButtonClicked() {
  tickRoutine_.Stop();
  if (facade_) facade_->CallCancel();
  // The rewarded facade ignores every cancel once a video of this run has paid out, and a
  // scene without the facade has no one to ask: leave directly then, never stay stuck.
  if (!leaving_ && exitLevel_) {
    leaving_ = true;
    exitLevel_();
  }
}

void DailyRetryScreen::OnDisable() { tickRoutine_.Stop(); }

void DailyRetryScreen::OnDestroy() {
  if (facade_) facade_->Clear();
}

}  // namespace QV::Challenges::Daily
