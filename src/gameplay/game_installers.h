#pragma once
// The table installers: scene components listed on a table scene's context.
#include <vector>

#include "level_design/sprite_set_to_key_binding.h"
#include "platform/di/installer.h"
#include "platform/engine/component.h"
#include "platform/engine/scene.h"

namespace QV {

class DiContainer;

// On the slingshot's object: the slingshot and the input lock.
class UserInstalller : public Component, public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
};

// On the pizza zone's object: the zone, its turntable, the spot-state callback, the skins.
class PizzaInstaller : public Component, public Installer {
 public:
  std::vector<Skin> skins;
  void InstallBindings(DiContainer& c) override;
};

// Binds nothing.
class PizzaSkinInstaller : public Component, public Installer {
 public:
  void InstallBindings(DiContainer&) override {}
};

// The hot-spot template and what is built from it: factory, placer, highlight.
class GameTemplatesInstaller : public Component, public Installer {
 public:
  Template hotSpotTemplate;
  void InstallBindings(DiContainer& c) override;
  // A spot scored: re-run the highlight with the ingredient now loaded.
  void OnSpotRewarded(Vector3 _spotPoint, int _reward);

 private:
  DiContainer* container_ = nullptr;
};

// The level bindings, read from the scene's level owner at each request.
class LevelCoreObjectInstaller : public Component, public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV
