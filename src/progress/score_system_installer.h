#pragma once
// A level scene's score: the container, the records handed to end screens, the score and
// bonus values by id, and the SpotScored listener every hot spot shares.
#include "platform/di/installer.h"
#include "platform/engine/component.h"

namespace QV::States {

class ScoreSystemInstaller : public Component, public Installer {
 public:
  static constexpr float kScoreBonusMultiplier = 2.0f;
  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV::States
