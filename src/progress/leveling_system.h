#pragma once
// The promotion facade of a level scene: checks the player record against the rank's
// bound, writes the promotion, refreshes the player widgets and shows the level-up screen.
// Made anew for each request, so its rank snapshot (data) is the one of that moment.
//
// Lifetime: the requester's, until the requester is injected again and gets a new one.
// A facade that goes while its level-up screen is still open leaves the screen's event;
// its OnDone is then never raised.
#include <vector>

#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "progress/i_leveling_facade.h"
#include "progress/i_read_player_access.h"
#include "services/ads/ad_delegates.h"
#include "ui/screens/ui_screen_installer.h"

namespace QV::UI::Screens {
class UIScreenBase;
}

namespace QV::States::Ranking {

class LevelingSystem final : public ILevelingFacade {
  PZ_INJECTABLE(LevelingSystem, Field(&LevelingSystem::playerAccess), Field(&LevelingSystem::data),
                Field(&LevelingSystem::openScreen), Field(&LevelingSystem::interstitialOnSaver),
                Field(&LevelingSystem::playerObservers), Interfaces<ILevelingFacade>())

 public:
  static constexpr const char* kScreenId = "level_up";

  ~LevelingSystem() override;

  Event<>& OnDone() override { return onDone_; }
  // The score has reached the held rank's bound and the ladder has a rank above it: at
  // the top rank nothing is ever due, however far the score runs.
  bool AreRequirementsMet() const override;
  bool Present() override;
  // Writes data.NextRank, then tells every player widget. A snapshot that no longer
  // leads above the held rank (this facade, or another, promoted since) gives nothing,
  // so a rank and its reward are never granted twice.
  bool Apply() override;

  // Injected.
  IReadWritePlayerAccess* playerAccess = nullptr;
  ExperiencingData data;  // the rank progress when this facade was made
  UI::Screens::OpenScreenDelegate openScreen;
  InterstitialOnSaver interstitialOnSaver;  // may be empty
  std::vector<IObserver<IReadPlayerAccess>*> playerObservers;

 private:
  void OnScreenClosed();

  Event<> onDone_;
  Handle<UI::Screens::UIScreenBase> screen_;  // the screen Present opened; empty once it went
};

}  // namespace QV::States::Ranking
