/*
 * Two installers that fill the container: one computes a float through its own method, the other
 * binds a drawer component.
 */
#include "ui/animation_config_installer.h"

#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "progress/popup_text_drawer.h"

namespace QV {

void AnimationConfigInstaller::InstallBindings(DiContainer& c) {
  // Transient, so the method runs on every request; a cached first result could stay 0.
  c.Bind<float>().WithId("duration").FromMethod([this] { return resolveProgressBlendDuraiton(); }).AsTransient();
}

float AnimationConfigInstaller::resolveProgressBlendDuraiton() {
  if (progressBarRefreshDuration != 0) return progressBarRefreshDuration;
  progressBarRefreshDuration = 0.5f;
  return 0;
}

void BeautyInstaller::InstallBindings(DiContainer& c) {
  c.Bind<IPopupTextDrawer>().To<LevelDesign::PopupTextDrawer>().FromComponentOn(gameObject()).AsSingle();
}

}  // namespace QV
