#pragma once
// The restoration screen's parts in a level scene, chosen by the continue that stands: the
// sauce or the ad ticker (or none), the facade the screen listens to, what the accept
// button pays with, and the fail sound when nothing can be offered. Needs the losing
// state's flags (LosingStateInstaller) and the scene's IRestorator.
#include "platform/di/installer.h"
#include "platform/engine/component.h"
#include "platform/engine/scene.h"

namespace QV {

class RestoreScreenComponentsInstaller : public Component, public Installer {
 public:
  static constexpr const char* kFailSound = "audio/fail";

  // Scene data: templates whose roots carry a TickerView.
  Template sauseTicker;
  Template adsTicker;

  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV
