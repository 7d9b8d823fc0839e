#pragma once
// The pack game's restorator (it pays a continue with a sauce or a rewarded video) and the
// receiver of every score gain, which goes to the player's experience.
#include <vector>

#include "platform/di/injectable.h"
#include "platform/di/installer.h"
#include "platform/engine/component.h"
#include "progress/i_read_player_access.h"
#include "restoration/i_restorator.h"

namespace QV {

class GamePlayProgressInstaller : public Component, public Installer, public IRestorator {
  PZ_INJECTABLE(GamePlayProgressInstaller, Field(&GamePlayProgressInstaller::observables),
                Field(&GamePlayProgressInstaller::observable))

 public:
  void InstallBindings(DiContainer& c) override;
  void UseSause() override;
  void UseAds() override;
  // Every scored spot and the score screen's bonus.
  void OnScoreAdded(int _reward);
  // Injects every player widget again, so they show the record's values now.
  void RefreshEvery();

  // Injected.
  std::vector<IObserver<IReadPlayerAccess>*> observables;
  IReadWritePlayerAccess* observable = nullptr;

 private:
  DiContainer* container_ = nullptr;
};

}  // namespace QV
