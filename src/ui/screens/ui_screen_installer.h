#pragma once
// Turns the scene's screen templates into bindings keyed by screen id, and publishes
// OpenScreenDelegate: open a screen by id and receive it. Each opening builds a new
// screen from its template; the screens take their collaborators from this installer's
// container, so the installer belongs to the scene whose screens it lists.
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/di/installer.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

namespace QV::UI::Screens {

class UIScreenBase;

// Opens the screen bound to the id and returns it. An id without a binding is the
// container's resolution failure, raised to the caller; no screen is made.
PZ_DELEGATE(OpenScreenDelegate, UIScreenBase*(const std::string& _screenId));

// A screen template with the id of the screen its root carries.
struct ScreenTemplate {
  std::string screenId;
  Template recipe;
  // A template whose root carries a T (T::kScreenId names it); `build` fills in the root
  // after the screen component has been added.
  template <class T, class F>
  static ScreenTemplate Of(F build) {
    return {T::kScreenId, Template{std::string(T::kScreenId), [build](GameObject& root) mutable {
                                     build(root, *root.AddComponent<T>());
                                   }}};
  }
};

class UIScreenInstaller : public Component, public Installer {
 public:
  // Scene data: one template per screen kind of the scene.
  std::vector<ScreenTemplate> sceneScreens;

  void InstallBindings(DiContainer& c) override;
  // The target of the published delegate.
  UIScreenBase* openScreen(const std::string& _screenId);

 private:
  DiContainer* container_ = nullptr;  // the container that resolves the screens by id
};

}  // namespace QV::UI::Screens
