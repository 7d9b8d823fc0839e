#pragma once
// App-wide audio: the player, its two sources and the sound bank. Starts the background
// music when its object starts.
#include "platform/di/installer.h"
#include "platform/engine/component.h"

namespace QV::Audio {

class AudioComponentsInstaller : public Component, public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
  void Start() override;

 private:
  DiContainer* container_ = nullptr;
};

}  // namespace QV::Audio
