#pragma once
// The score screen: counts up the level's score and, for `duration` seconds, offers to
// multiply it by watching a rewarded video. Once the count and the offer are both over,
// the score flies up out of the card, is granted, and the screen closes half a second
// later. Closing it in any way sets the level score to 0 and grants the score exactly
// once (the bonus when the video paid out, else the level score).
//
// An accepted offer whose video does not pay out cannot hold the screen: a cancel, no
// rewarded channel, or no answer within kVideoAnswerSeconds all finish with the plain
// score.
#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/di/injectable.h"
#include "platform/engine/routine.h"
#include "progress/final_level_score_event.h"
#include "progress/score_container.h"
#include "restoration/i_usage_facade.h"
#include "services/ads/ad_delegates.h"
#include "ui/screens/ui_screen_base.h"

namespace QV {
class Button;
class RectTransform;
class Slider;
class Text;
}  // namespace QV

namespace QV::UI::Screens {

class ScoreScreen : public UIScreenBase {
  PZ_INJECTABLE(ScoreScreen, Field(&ScoreScreen::duration, States::STATE_FIELDS::SCORE_BONUS_TIMER),
                Field(&ScoreScreen::showRewarded, Injection::Optional{}),
                Field(&ScoreScreen::rewardedReady, Injection::Optional{}), Field(&ScoreScreen::addScore),
                Method(&ScoreScreen::OnPresented),
                Method(&ScoreScreen::AdServiceHandles, Injection::Optional{RESTORATION_FACADE_ID::ADS}))

 public:
  static constexpr const char* kScreenId = "score_screen";
  std::string ScreenId() const override { return kScreenId; }

  static constexpr float kCountSeconds = 1.0f;       // the count, and the bonus count
  static constexpr float kSlideSeconds = 1.0f;       // the score's flight out
  static constexpr float kDismissDelay = 0.5f;       // from the grant to the close
  static constexpr float kVideoAnswerSeconds = 60.0f;  // an accepted video's longest silence
  static constexpr Vector2 kSlideTarget = {0, 546};  // where the score flies, on its parent

  // Scene data; each may be empty.
  Handle<Text> gainedScoreLabel, bonusedScoreLabel;
  Handle<Slider> offerDurationSlider;  // the offer's time left, from 1 down to 0
  Handle<Button> yesButton;            // accepts the offer

  // Injected.
  float duration = 0;  // seconds the offer stands; 0 withdraws it at once
  ShowRewardedVideo showRewarded;
  // Empty: the yes button always takes presses (the video's answer decides).
  IsRewardedReady rewardedReady;
  States::AddPlayerScoreReward addScore;

  // Injection methods, in this order. _facade may be null: an accepted offer then ends
  // with the plain score.
  void OnPresented(States::FinalLevelScoreEvent _scoreEvent, States::ScoreBonus _bonus);
  void AdServiceHandles(IUsageFacade* _facade);
  // Starts the count and the offer timer.
  void OnEnable() override;
  // The yes button takes presses only while a video is ready to play.
  void Update() override;
  // Leaves the facade also when the scene goes with the screen still open.
  void OnDestroy() override;

  // Selectors of the interpolations; t runs from 0 towards 1.
  static void UpdateSliderValue(float t, float to, Handle<Slider> slider);
  static void UpdateCounterValue(float t, int to, Handle<Text> label);
  static void UpdateBonusScoreValue(float t, int from, int to, Handle<Text> label);
  static void Translate(float t, Vector2 from, Vector2 to, Handle<RectTransform> rect);

  // The offer is over: timed out, refused, or paid.
  void CancelOffer();
  // The video paid out through _facade (null allowed).
  void OfferSuccess(IUsageFacade* _facade);
  // The count is over; finishes once the offer is over too.
  void ScoreCounterValueUpdateFinished();
  // The yes button.
  void AcceptOffer();

  int score() const { return score_; }
  int bonus() const { return bonus_; }
  bool offerCancelled() const { return offerCancelled_; }
  bool counterDone() const { return counterDone_; }
  bool granted() const { return granted_; }

 private:
  // Grants score_ unless done before.
  void Grant();
  void StopRoutine(RoutineHandle& h);
  void LeaveFacade();

  IUsageFacade* facade_ = nullptr;  // subscribed to until the screen goes
  int score_ = 0;
  int bonus_ = 0;
  RoutineHandle sliderRoutine_, scoreCounterRountine_, videoWatch_;
  bool offerCancelled_ = false;
  bool offerDone_ = false;  // never set: the offer ends through offerCancelled_
  bool counterDone_ = false;
  bool accepted_ = false;   // the yes button was pressed; a video answer is awaited
  bool finishing_ = false;  // the score's flight has begun
  bool granted_ = false;
};

}  // namespace QV::UI::Screens
