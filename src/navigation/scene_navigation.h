#pragma once
// The navigation service: loads scenes by number and logs every scene load. App-wide,
// so it sees every load of the run.
#include "navigation/i_app_navigation.h"
#include "platform/di/injectable.h"
#include "platform/di/installer.h"
#include "platform/di/lifecycle.h"

namespace QV {

class Scene;

class SceneNavigation final : public IAppNavigation, public IInitializable, public ILateDisposable {
  PZ_INJECTABLE(SceneNavigation, Ctor<>(), Interfaces<IAppNavigation, IInitializable, ILateDisposable>())

 public:
  // Logs "NAVIGATION :: NEW" and listens to the engine's scene loads (none without an engine).
  SceneNavigation();
  ~SceneNavigation() override;
  SceneNavigation(const SceneNavigation&) = delete;
  SceneNavigation& operator=(const SceneNavigation&) = delete;

  void LoadTypeOfScene(SCENE_TYPE _sceneType) override;
  void Initialize() override {}
  void LateDispose() override {}

 private:
  void OnSceneLoaded(Scene& scene);
  bool listening_ = false;
};

// App-wide: binds IAppNavigation to one SceneNavigation, made at install time.
class NavigationInstaller final : public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV
