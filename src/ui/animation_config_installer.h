#pragma once
// Gives the progress bar its refresh duration (float by id "duration", read per request).
#include "platform/di/installer.h"
#include "platform/engine/component.h"

namespace QV {

class AnimationConfigInstaller : public Component, public Installer {
 public:
  float progressBarRefreshDuration = 0;  // scene data, seconds

  void InstallBindings(DiContainer& c) override;
  // 0 in the scene data: the first request gets 0 (the first bar jumps to its value) and
  // every later one 0.5 s.
  float resolveProgressBlendDuraiton();
};

// Binds IPopupTextDrawer to the pop-up drawer on the installer's own object.
class BeautyInstaller : public Component, public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV
