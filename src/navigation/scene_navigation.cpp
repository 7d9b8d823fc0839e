#include "navigation/scene_navigation.h"

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/di/di_container.h"
#include "platform/engine/engine.h"

namespace QV {

SceneNavigation::SceneNavigation() {
  Debug::Log("NAVIGATION :: NEW");
  if (Engine* engine = Engine::Current()) {
    engine->sceneLoaded().Subscribe(this, [this](Scene& s) { OnSceneLoaded(s); });
    listening_ = true;
  }
}

SceneNavigation::~SceneNavigation() {
  // The engine may be gone at the very end of the run; then so is its event.
  if (Engine* engine = Engine::Current(); engine && listening_) engine->sceneLoaded().UnsubscribeAll(this);
}

void SceneNavigation::LoadTypeOfScene(SCENE_TYPE _sceneType) {
  if (Engine* engine = Engine::Current()) engine->LoadScene(int(_sceneType));
}

void SceneNavigation::OnSceneLoaded(Scene& scene) { Debug::Log(Format("NAVIGATION :: SCENE LOADED :: {0}", scene.name())); }

void NavigationInstaller::InstallBindings(DiContainer& c) {
  c.BindInterfacesAndSelfTo<SceneNavigation>().AsSingle().NonLazy();
}

}  // namespace QV
