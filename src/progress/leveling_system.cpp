/*
 * Turns a reached score bound into a promotion, and the promotion into a screen. Present calls
 * Apply, which checks, writes the new rank and tells the observers; the screen is opened last, so
 * its rank is read from a record already promoted. Its dismissal raises OnDone and then runs the
 * interstitial delegate.
 */
#include "progress/leveling_system.h"

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/engine/object.h"
#include "ui/screens/ui_screen_base.h"

namespace QV::States::Ranking {

LevelingSystem::~LevelingSystem() {
  // The handler captures this, so it must leave the screen's event before the facade goes.
  if (UI::Screens::UIScreenBase* screen = screen_.get()) screen->OnWillDismissed().UnsubscribeAll(this);
}

bool LevelingSystem::AreRequirementsMet() const {
  if (!playerAccess) return false;
  const Rank& held = playerAccess->CurrentRank();
  if (playerAccess->CurrentScore() < held.RequiredScore) return false;
  // On a five-rank ladder, level 5 has its next rank clamped to rank 5 itself, and 5 > 5 gives
  // false.
  return playerAccess->GetRankProgress().NextRank.Level > held.Level;
}

bool LevelingSystem::Apply() {
  if (!AreRequirementsMet()) return false;
  if (data.NextRank.Level <= playerAccess->CurrentRank().Level) return false;
  playerAccess->Write(data.NextRank);
  Debug::Log(Format("Rank up :: {0} :: {1} :: +{2} sause", data.NextRank.Level, data.NextRank.Title, data.NextRank.Reward));
  for (IObserver<IReadPlayerAccess>* observer : playerObservers)
    if (observer) observer->ObservableChanged(*playerAccess);
  return true;
}

bool LevelingSystem::Present() {
  if (!Apply()) return false;
  if (!openScreen) {
    Debug::LogError("LevelingSystem :: no screen opener :: the promotion is written but not shown");
    return true;
  }
  UI::Screens::UIScreenBase* screen = openScreen(kScreenId);
  if (!screen) return true;
  screen_ = HandleOf(screen);
  screen->OnWillDismissed().Subscribe(this, [this] { OnScreenClosed(); });
  return true;
}

void LevelingSystem::OnScreenClosed() {
  // A handler may end this facade (its requester lets it go once done): read nothing of
  // it after the raise.
  InterstitialOnSaver saver = interstitialOnSaver;
  screen_.reset();
  onDone_.Raise();
  if (saver) saver();
}

}  // namespace QV::States::Ranking
