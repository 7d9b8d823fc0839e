/*
 * Drives one load of the daily level from the solver's events. Success stops the solver and the
 * clock and opens the reward screen; failure stops the clock and opens the restoration screen, and
 * the clock runs again through Restore. Leaving goes through the controller's Close, while a
 * restart only reloads the active scene. Two flags keep the run statistics from counting a load
 * twice.
 */
#include "daily/daily_challenge.h"

#include <utility>

#include "daily/i_daily_controller.h"
#include "gameplay/i_interaction_events.h"
#include "gameplay/i_pizza_solver.h"
#include "gameplay/input_lock_system.h"
#include "gameplay/level_timer.h"
#include "gameplay/run_events.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "services/ads/i_ad_offer_responsible.h"

namespace QV::Challenges::Daily {

namespace {
// A handle to the solver when it is a scene object, so it is left only while it lives.
Handle<IPizzaSolver> Watch(IPizzaSolver* solver) {
  if (auto* object = dynamic_cast<Object*>(solver); object && object->alive()) return {solver, object->life()};
  return {};
}
}  // namespace

DailyChallenge::DailyChallenge(ILevelStructure* _level, IPizzaSolver* _solver, SauseConsumer _sauses,
                               UI::Screens::OpenScreenDelegate _openScreen, Services::Ads::IAdOfferResponsible* _iadOffer,
                               ShowRewardedVideo _showRewarded, IDailyController* _controller)
    : currentLevel_(_level),
      adTracker_(_iadOffer),
      openScreen_(std::move(_openScreen)),
      showRewarded_(std::move(_showRewarded)),
      controller_(_controller),
      solver_(Watch(_solver)),
      sauses_(std::move(_sauses)) {
  // Comes before the solver check, so the controller hears of the start even without a solver.
  if (controller_) controller_->LevelStarted();
  if (!_solver) return;
  _solver->PizzaDidFinishedWithSuccess().Subscribe(this, [this](IPizzaSolver* s) { OnChallengeDone(s); });
  _solver->PizzaDidFinishedWithFail().Subscribe(this, [this](int, IPizzaSolver*) {
    if (adTracker_) adTracker_->ProgressRewardedOffer();
  });
  _solver->PizzaDidFinishedWithFail().Subscribe(this, [this](int index, IPizzaSolver* s) { OnChallengeFailed(index, s); });
}

DailyChallenge::~DailyChallenge() {
  // The handlers capture this, so they must be gone before the object is; an empty handle means
  // there is no solver left to leave.
  if (IPizzaSolver* solver = solver_.get()) {
    solver->PizzaDidFinishedWithSuccess().UnsubscribeAll(this);
    solver->PizzaDidFinishedWithFail().UnsubscribeAll(this);
  }
}

void DailyChallenge::PauseTimer(bool _paused) {
  if (timer) timer->SetIsPaused(_paused);
}

void DailyChallenge::OnChallengeDone(IPizzaSolver* _solver) {
  if (_solver) _solver->StopProcess();
  PauseTimer(true);
  openScreen_(kRewardScreen);
  // exchange returns the old flag: a second success opens the screen again but raises no second
  // DailySolved.
  if (!std::exchange(solved_, true)) RunEvents::Raise(RunEvents::Kind::DailySolved);
}

void DailyChallenge::OnChallengeFailed(int _currentIngredientIndex, IPizzaSolver*) {
  PauseTimer(true);
  // An index of -1 leaves the input as it is; any other, such as 2, is passed to ResetTo.
  if (_currentIngredientIndex != -1 && locker && locker->Input()) locker->Input()->ResetTo(_currentIngredientIndex);
  if (player) player->PlaySingle(clip, 1);
  openScreen_(kRestorationScreen);
}

void DailyChallenge::UseSause() { sauses_.Consume(); }

void DailyChallenge::UseAds() {
  if (showRewarded_) showRewarded_();
  if (adTracker_) adTracker_->MarkRewardedAsAccepted();
}

void DailyChallenge::Restore() {
  if (TriggerHighlight) TriggerHighlight();
  PauseTimer(false);
}

void DailyChallenge::NoteEnded() {
  // Once solved, leaving or restarting raises nothing; otherwise only the first of them raises
  // DailyEnded.
  if (!solved_ && !std::exchange(ended_, true)) RunEvents::Raise(RunEvents::Kind::DailyEnded);
}

void DailyChallenge::ExitLevel() {
  Debug::Log("DAILY CHALLENGE :: HANDLING EXIT");
  NoteEnded();
  // If the period ran out during play, Close also carries out the postponed renewal, which moves
  // on to the next level.
  controller_->Close(false);
}

void DailyChallenge::ResetPlayerProgress(std::function<void()>) { ExitLevel(); }

void DailyChallenge::RestartLevel() {
  Debug::Log("DAILY CHALLENGE :: RESTART");
  NoteEnded();
  // Close is not called, so a postponed renewal keeps waiting.
  if (Engine* engine = Engine::Current()) engine->LoadScene(engine->activeScene().buildIndex());
}

}  // namespace QV::Challenges::Daily
