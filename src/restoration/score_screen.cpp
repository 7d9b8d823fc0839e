/*
 * Runs the score count and the bonus offer side by side as timed routines and joins them in
 * ScoreCounterValueUpdateFinished, which starts the closing flight when both are over. Timeout,
 * refusal and payment all pass through CancelOffer; a payment first swaps the pending count for a
 * second one, up to the bonus. score_ holds the amount to be granted at any moment, and finishing_
 * and granted_ keep the flight and the grant from happening twice.
 */
#include "restoration/score_screen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "timing/common_routine_runner.h"
#include "ui/elements/video_ready_gate.h"

namespace QV::UI::Screens {

namespace {
// Hermite easing from `from` to `to`, t limited to 0..1.
float SmoothStep(float from, float to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // At t = 0.25 the weight is 0.0625 * 2.5 = 0.15625, so a count from 0 to 200 stands at 31.25,
  // which the callers round up to 32.
  t = t * t * (3 - 2 * t);
  return from + (to - from) * t;
}
void SetNumber(const Handle<Text>& label, int value) {
  if (Text* t = label.get()) t->SetText(std::to_string(value));
}
void Hide(GameObject* go) {
  if (go) go->SetActive(false);
}
}  // namespace

void ScoreScreen::OnPresented(States::FinalLevelScoreEvent _scoreEvent, States::ScoreBonus _bonus) {
  score_ = _scoreEvent.GainedScore;
  // The bonus is the whole new score, not an extra on top: 101 points at a multiplier of 1.5 give
  // 151.5, rounded up to 152.
  bonus_ = int(std::ceil(_bonus.Multiplier * float(_scoreEvent.GainedScore)));
  OnWillDismissed().Subscribe(this, [_scoreEvent]() mutable { _scoreEvent.Clear(); });
  SetNumber(bonusedScoreLabel, bonus_);
}

void ScoreScreen::AdServiceHandles(IUsageFacade* _facade) {
  facade_ = _facade;
  if (_facade) {
    _facade->Success().Subscribe(this, [this](IUsageFacade* f) { OfferSuccess(f); });
    _facade->Cancel().Subscribe(this, [this] { CancelOffer(); });
  }
  // Subscribed even without a facade, since an early close must still grant the score. score_ is
  // the screen's own copy, so clearing the level score on the same event does not change it.
  OnWillDismissed().Subscribe(this, [this] {
    Grant();
    LeaveFacade();
  });
  if (Button* yes = yesButton.get()) yes->onClick().Subscribe(this, [this] { AcceptOffer(); });
}

void ScoreScreen::OnEnable() {
  UIScreenBase::OnEnable();
  // Enabling again restarts an unfinished count from 0, but leaves a finished count or a cancelled
  // offer alone.
  if (finishing_ || dismissed()) return;
  if (Slider* slider = offerDurationSlider.get()) slider->SetNormalizedValue(1);
  if (!offerCancelled_)
    sliderRoutine_ = CommonRoutineRunner::InterpolateValueForComponentUsingSelector<float, Handle<Slider>>(
        this, 0.0f, offerDurationSlider, duration, &ScoreScreen::UpdateSliderValue, [this] {
          // The handle is emptied first, so CancelOffer does not stop the routine whose end is
          // calling it.
          sliderRoutine_ = {};
          CancelOffer();
        });
  if (!counterDone_)
    scoreCounterRountine_ = CommonRoutineRunner::InterpolateValueForComponentUsingSelector<int, Handle<Text>>(
        this, score_, gainedScoreLabel, kCountSeconds, &ScoreScreen::UpdateCounterValue, [this] {
          scoreCounterRountine_ = {};
          ScoreCounterValueUpdateFinished();
        });
}

void ScoreScreen::OnDestroy() { LeaveFacade(); }

void ScoreScreen::UpdateSliderValue(float t, float to, Handle<Slider> slider) {
  // With the target 0, a quarter of the time gone leaves the slider at 0.75.
  if (Slider* s = slider.get()) s->SetNormalizedValue(1 + (to - 1) * std::clamp(t, 0.0f, 1.0f));
}

void ScoreScreen::UpdateCounterValue(float t, int to, Handle<Text> label) {
  SetNumber(label, int(std::ceil(SmoothStep(0, float(to), t))));
}

void ScoreScreen::UpdateBonusScoreValue(float t, int from, int to, Handle<Text> label) {
  SetNumber(label, int(std::ceil(SmoothStep(float(from), float(to), t))));
}

void ScoreScreen::Translate(float t, Vector2 from, Vector2 to, Handle<RectTransform> rect) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (RectTransform* r = rect.get()) r->SetAnchoredPosition(from + (to - from) * t);
}

void ScoreScreen::CancelOffer() {
  StopRoutine(sliderRoutine_);  // a cancel from the facade while the timer still runs
  StopRoutine(videoWatch_);
  offerCancelled_ = true;
  accepted_ = false;
  if (Slider* s = offerDurationSlider.get()) Hide(s->gameObject());
  if (Button* b = yesButton.get()) Hide(b->gameObject());
  // If the count is still running, its own end finishes the screen instead.
  if (counterDone_) ScoreCounterValueUpdateFinished();
}

void ScoreScreen::OfferSuccess(IUsageFacade* _facade) {
  Debug::Log(Format("Bonus :: {0}", _facade ? _facade->Key() : std::string("null")));
  if (finishing_) return;  // too late: the plain score is on its way
  // The bonus count is a count of its own: the finish waits for it.
  counterDone_ = false;
  StopRoutine(scoreCounterRountine_);
  CancelOffer();
  // Kept before score_ changes, so the second count climbs from the plain score.
  const int previous = score_;
  score_ = bonus_;
  scoreCounterRountine_ = CommonRoutineRunner::InterpolateValueForComponentUsingSelector<int, Handle<Text>>(
      this, previous, bonus_, gainedScoreLabel, kCountSeconds, &ScoreScreen::UpdateBonusScoreValue, [this] {
        scoreCounterRountine_ = {};
        ScoreCounterValueUpdateFinished();
      });
}

void ScoreScreen::ScoreCounterValueUpdateFinished() {
  counterDone_ = true;
  SetNumber(gainedScoreLabel, score_);  // the eased count stops just short of the end
  if (!(offerCancelled_ || offerDone_) || finishing_) return;
  finishing_ = true;
  // Without a label the handle stays empty and nothing moves, but the interpolation still runs its
  // time, so the grant and the close follow.
  Handle<RectTransform> rect;
  Vector2 from{};
  if (Text* label = gainedScoreLabel.get()) {
    RectTransform& r = RectTransform::Of(*label->gameObject());
    rect = HandleOf(&r);
    from = r.anchoredPosition();
  }
  CommonRoutineRunner::InterpolateValueForComponentUsingSelector<Vector2, Handle<RectTransform>>(
      this, from, kSlideTarget, rect, kSlideSeconds, &ScoreScreen::Translate, [this] {
        if (Text* label = gainedScoreLabel.get()) Hide(label->gameObject());
        // The dismissal handler calls Grant again, which then does nothing.
        Grant();
        CommonRoutineRunner::WaitOn(this, kDismissDelay, [this] { DismissWindow(); });
      });
}

void ScoreScreen::Update() {
  if (!offerCancelled_ && !accepted_) Elements::GateOnVideo(yesButton.get(), rewardedReady);
}

void ScoreScreen::AcceptOffer() {
  if (offerCancelled_ || accepted_ || finishing_) return;
  if (!Elements::VideoReady(rewardedReady)) return;  // nothing to play: the offer stands until it lapses
  accepted_ = true;
  // The offer timer must not cancel the offer while the video plays.
  StopRoutine(sliderRoutine_);
  StopRoutine(scoreCounterRountine_);
  // The full count shows at once, so the count is over: a video that does not pay out
  // finishes the screen with this score.
  SetNumber(gainedScoreLabel, score_);
  counterDone_ = true;
  if (!facade_ || !showRewarded) {
    Debug::Log("Bonus :: no rewarded channel :: the score stays");
    CancelOffer();
    return;
  }
  // The watch starts before the video is requested, so an answer given inside that call finds it
  // and stops it.
  videoWatch_ = CommonRoutineRunner::WaitOn(this, kVideoAnswerSeconds, [this] {
    videoWatch_ = {};
    Debug::Log("Bonus :: the video never answered :: the score stays");
    CancelOffer();
  });
  showRewarded();
}

void ScoreScreen::Grant() {
  if (granted_) return;
  granted_ = true;
  if (addScore) addScore(score_);
}

void ScoreScreen::StopRoutine(RoutineHandle& h) {
  h.Stop();
  h = {};
}

void ScoreScreen::LeaveFacade() {
  // Both the dismissal and OnDestroy come here; the null pointer makes the second call do nothing.
  // The facade outlives the screen, so handlers left behind would call into a destroyed object.
  if (!facade_) return;
  facade_->Success().UnsubscribeAll(this);
  facade_->Cancel().UnsubscribeAll(this);
  facade_ = nullptr;
}

}  // namespace QV::UI::Screens
