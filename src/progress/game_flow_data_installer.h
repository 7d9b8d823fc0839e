#pragma once
// Game scene: the progression on this installer's object, and the current level, its score
// interest and its extra mode, read from it at each request.
#include "platform/di/installer.h"
#include "platform/engine/component.h"

namespace QV {

class GameFlowDataInstaller : public Component, public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV
