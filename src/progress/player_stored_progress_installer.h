#pragma once
// App-wide: the player record, the rank ladder and the single player values by id
// (PLAYER_PROPERTIES). The record saves itself once more when the app-wide container goes,
// at the end of the application.
#include <vector>

#include "platform/di/installer.h"
#include "platform/engine/component.h"
#include "progress/rank.h"

namespace QV {

class DiContainer;

class PlayerStoredProgressInstaller : public Component, public Installer {
 public:
  // The resource path of the ladder.
  static constexpr const char* kLadderPath = "ranks";

  void InstallBindings(DiContainer& c) override;

  // The ladder from "ranks", in file order. A missing or unusable ladder is logged and
  // throws InjectionError: the game cannot start without one.
  static std::vector<Rank> LoadRankLadder();

 private:
  void InstallPlayerMetadata(DiContainer& c);
};

}  // namespace QV
