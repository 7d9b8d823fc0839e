#pragma once
// The daily entry screen of the menu: the daily level's pizza with its ingredients, the
// ingredient counts, the rewards, and one of two faces: available (the time left in the
// period and the start button) or completed ("NEXT IN:" and the time to the next period).
// Its start button loads the daily scene.
//
// Every subscription it makes to the app-wide stopwatch and notifier is undone when it is
// dismissed, or destroyed with its scene.
#include <memory>
#include <string>
#include <vector>

#include "daily/daily_level_properties.h"
#include "daily/i_daily_level_content.h"
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "services/ads/triggers/interstitial_trigger_type.h"
#include "timing/time_span.h"
#include "ui/screens/ui_screen_base.h"

namespace QV {
class Button;
class GameObject;
class Image;
class IStopwachObservable;
class PizzaSpot;
class Text;
namespace Services::Ads::Triggers {
class ITrigger;
}
}  // namespace QV

namespace QV::Challenges::Daily {

class IDailyController;

class DailyLevelDetailScreen : public UI::Screens::UIScreenBase {
  using TRIGGER = Services::Ads::Triggers::INTERSTITIAL_TRIGGER_TYPE;
  PZ_INJECTABLE(DailyLevelDetailScreen, Field(&DailyLevelDetailScreen::controller),
                Method(&DailyLevelDetailScreen::Created),
                Method(&DailyLevelDetailScreen::SetReward, DAILY_LEVEL_PROPERTIES::SAUSE_REWARD,
                       DAILY_LEVEL_PROPERTIES::EXP_REWARD),
                Method(&DailyLevelDetailScreen::ListenStopwatch),
                Method(&DailyLevelDetailScreen::ListenContentRefresh),
                Method(&DailyLevelDetailScreen::TriggerInterstitials, TRIGGER::DAILY_CHALLENGE_CLOSE,
                       TRIGGER::DAILY_CHALLENGE_START))

 public:
  static constexpr const char* kScreenId = "daily_detail_screen";
  std::string ScreenId() const override { return kScreenId; }

  // Template.
  Handle<Text> sauseRewardLabel;  // its template text is the format, "{0}" the number
  Handle<Text> expRewardLabel;
  Handle<Text> resetTimerLabel;     // time left in the period (available face)
  Handle<GameObject> timerUnavailable;  // the completed face
  Handle<Text> refreshTimerLabel;   // time to the next period, inside timerUnavailable
  Handle<Button> startDailyButton;
  std::vector<Handle<Image>> images;  // one slot per ingredient sort
  std::vector<Handle<Text>> labels;   // the count beside each slot; at least as many
  Handle<PizzaSpot> pizzaPreview;

  // Injected: read again at each redraw, so the rewards follow a skipped-to level.
  IDailyController* controller = nullptr;

  // Injection method: takes the first record and draws it.
  void Created(std::unique_ptr<DailyLevelRecord> _analyticsData);
  // Draws the level of the record: slots and counts, the pizza with its ingredient
  // markers, and the face. Also the redraw after a skip.
  void OnCreate(std::shared_ptr<DailyLevelRecord> _analyticsData);
  // Fills the reward labels; the sauce label's template text is kept as its format.
  void SetReward(int _sause, int _expReward);
  // Shows the period's time on the face drawn, and switches to the available face when
  // the period ends.
  void ListenStopwatch(IStopwachObservable* _stopwatch);
  void ListenContentRefresh(IDailyLevelContent* _dailyContent);
  // Closing without starting touches _closeTrigger; the start button touches _startTrigger.
  void TriggerInterstitials(Services::Ads::Triggers::ITrigger* _closeTrigger,
                            Services::Ads::Triggers::ITrigger* _startTrigger);

  // The start button's action: the daily scene loads at 60 frames a second once the screen
  // is dismissed.
  void LoadChallengeScene();
  // The period ended while the screen is open (the controller has renewed it already).
  void Unlock(IStopwachObservable& _firedStopwatch);
  // "05:07:09": hours of the day, minutes and seconds of _ts.
  void UpdateEndTimerText(TimeSpan _ts);
  // "<size=32>NEXT IN:</size>", a line feed, then the same clock.
  void UpdateRefreshTimerText(TimeSpan _ts);
  void DestroyPreviews();

  bool isActive() const { return isActive_; }
  static std::string ClockText(TimeSpan _ts);

  void OnDestroy() override;

 private:
  void ShowFace();
  void Unsubscribe();

  std::shared_ptr<DailyLevelRecord> analyticsData_;
  bool isActive_ = false;
  std::vector<Handle<GameObject>> ingPreviews_;
  IStopwachObservable* stopwatch_ = nullptr;
  IDailyLevelContent* content_ = nullptr;
  Services::Ads::Triggers::ITrigger* closeTrigger_ = nullptr;
  // How often each tick handler is registered with the stopwatch; all go when the screen does.
  int endTimerSubscriptions_ = 0, refreshTimerSubscriptions_ = 0;
  bool fireSubscribed_ = false;
  std::string sauseFormat_;  // the sauce label's template text
  bool sauseFormatKept_ = false;
  // Keys of the handlers this screen registers.
  char endKey_ = 0, refreshKey_ = 0, previewKey_ = 0, closeKey_ = 0;
};

}  // namespace QV::Challenges::Daily
