#pragma once
// The pack game's stage transition: the swap trigger, the transition system (made and
// run once when the scene is built), the table's exit, and the boss animations, which
// exist only while the current level is a boss level.
#include "platform/di/installer.h"
#include "platform/engine/component.h"
#include "platform/engine/scene.h"

namespace QV {

class SwapSystemInstaller : public Component, public Installer {
 public:
  // Scene data: the two boss animations, each with an Animation (its clip the default
  // one) on the root.
  Template bossLevelBeginAnimation;
  Template bossLevelDoneAnimation;
  // Scene data: the launcher's start level (0: none), and whether the scene was built
  // again after a failure.
  int startLevel = 0;
  bool restart = false;

  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV
