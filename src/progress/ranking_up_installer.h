#pragma once
// A level scene's promotion facade: every request gets a new LevelingSystem with a fresh
// snapshot of the rank progress. Ask for it as a field of a scene object, or as a
// std::unique_ptr<ILevelingFacade>.
#include "platform/di/installer.h"

namespace QV::States::Ranking {

class RankingUpInstaller final : public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV::States::Ranking
