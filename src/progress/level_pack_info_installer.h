#pragma once
// Game scene: the first level pack for the progression, the active pack, its progress and
// the current level's kind for everyone else.
#include "platform/di/installer.h"
#include "platform/engine/component.h"

namespace QV {

class LevelPackInfoInstaller : public Component, public Installer {
 public:
  // Where every run starts.
  static constexpr const char* kFirstPackPath = "LevelPacks/LevelPack_01";
  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV
