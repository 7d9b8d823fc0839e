#pragma once
// The container of one loaded scene, a child of the app-wide one (when it exists).
//
// It runs in its Awake: put it on the scene's first object, and add its installers while
// the scene is being built (Awake waits for the end of the build, or for the object to be
// activated). Running: queue every described component of the scene, install, resolve
// the non-lazy bindings, inject the queued components, initialize (DiContainer::Start).
// So components are injected before their own Awake. When the scene unloads, its
// destruction disposes the container.
#include "platform/di/context.h"

namespace QV {

class Scene;

class SceneContext final : public Context {
 public:
  void Awake() override;
  // The scene's context, or nullptr.
  static SceneContext* Find(Scene& scene);
};

}  // namespace QV
