#pragma once
// The daily scene's level owner and restorator: it plays the controller's daily level and
// turns success, failure, continues, restarts and exits into calls on the daily controller.
// There is no progression: the score is only counted and the reward is the controller's.
//
// Made by the scene container the first time the scene needs its level owner; it listens
// to the solver from then on and lives as long as the scene container.
#include <functional>

#include "audio/audio_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "progress/i_level_owner.h"
#include "restoration/i_restorator.h"
#include "restoration/sause_consumer.h"
#include "services/ads/ad_delegates.h"
#include "ui/screens/ui_screen_installer.h"

namespace QV {
class IPizzaSolver;
class LevelTimer;
namespace Input {
class IInputLocker;
}
namespace Services::Ads {
class IAdOfferResponsible;
}
}  // namespace QV

namespace QV::Challenges::Daily {

class IDailyController;

class DailyChallenge : public ILevelOwner, public IRestorator {
  PZ_INJECTABLE(DailyChallenge,
                Ctor<ILevelStructure*, IPizzaSolver*, SauseConsumer, UI::Screens::OpenScreenDelegate,
                     Services::Ads::IAdOfferResponsible*, ShowRewardedVideo, IDailyController*>(),
                Field(&DailyChallenge::locker), Field(&DailyChallenge::TriggerHighlight, "highlight"),
                Field(&DailyChallenge::timer), Field(&DailyChallenge::player),
                Field(&DailyChallenge::clip, SOUND_TYPE::MISSED), Interfaces<ILevelOwner, IRestorator>())

 public:
  static constexpr const char* kRewardScreen = "daily_reward";
  static constexpr const char* kRestorationScreen = "restoration";

  // Subscribes to the solver at once: the offer pacing hears of a failure before this does.
  DailyChallenge(ILevelStructure* _level, IPizzaSolver* _solver, SauseConsumer _sauses,
                 UI::Screens::OpenScreenDelegate _openScreen, Services::Ads::IAdOfferResponsible* _iadOffer,
                 ShowRewardedVideo _showRewarded, IDailyController* _controller);
  ~DailyChallenge() override;
  DailyChallenge(const DailyChallenge&) = delete;
  DailyChallenge& operator=(const DailyChallenge&) = delete;

  // ILevelOwner.
  int GainedScore() const override { return gainedScore_; }
  ILevelStructure* CurrentLevel() const override { return currentLevel_; }
  void AddScore(int _amount) override { gainedScore_ += _amount; }
  // Leaves the challenge available and goes back to the menu.
  void ExitLevel() override;
  // Loads the daily scene again: the same level from the start, with a full timer.
  void RestartLevel() override;
  // The same as ExitLevel; the callback is not used (the daily level has no run to reset).
  void ResetPlayerProgress(std::function<void()> _callback) override;

  // IRestorator.
  void UseSause() override;
  void UseAds() override;

  // A continue was paid: the spots show the current ingredient again and the clock runs on.
  void Restore();
  // Solver handlers.
  void OnChallengeDone(IPizzaSolver* _solver);
  void OnChallengeFailed(int _currentIngredientIndex, IPizzaSolver* _solver);

  // Injected fields.
  Input::IInputLocker* locker = nullptr;
  std::function<void()> TriggerHighlight;  // by id "highlight"
  LevelTimer* timer = nullptr;
  AudioPlayer* player = nullptr;
  AudioClipRef clip;  // the missed sound

 private:
  void PauseTimer(bool _paused);
  // For the run's statistics: this load of the level ends unsolved.
  void NoteEnded();

  int gainedScore_ = 0;
  ILevelStructure* currentLevel_ = nullptr;
  Services::Ads::IAdOfferResponsible* adTracker_ = nullptr;
  UI::Screens::OpenScreenDelegate openScreen_;
  ShowRewardedVideo showRewarded_;
  IDailyController* controller_ = nullptr;
  Handle<IPizzaSolver> solver_;  // the scene's zone; empty once it is gone
  SauseConsumer sauses_;
  bool solved_ = false;  // the reward screen has opened
  bool ended_ = false;   // left or restarted
};

}  // namespace QV::Challenges::Daily
