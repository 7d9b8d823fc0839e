#pragma once
// The loading scene's installer. Before the scene's first frame it shows the slider at
// 0.3 and waits, checking once per frame, until the app-wide requirements are in place;
// then it fills the slider, waits 0.1 s and loads the next scene. No time limit: if the
// requirements never arrive, the scene stays with the slider at 0.3.
//
// An app-wide container that binds no requirement check counts as ready (logged once).
#include "navigation/scene_type.h"
#include "platform/core/handle.h"
#include "platform/di/installer.h"
#include "platform/engine/component.h"
#include "services/remote_config/is_requirement_loaded.h"

namespace QV {

class Slider;

class LoadingInstaller : public Component, public Installer {
 public:
  static constexpr float kWaitingValue = 0.3f;
  static constexpr float kLoadedValue = 1.0f;
  static constexpr double kHoldSeconds = 0.1;

  // Scene data: the progress slider (may be empty: nothing is shown), and the scene that
  // follows (the menu; the pack game when the run was asked to start at a level).
  Handle<Slider> slider;
  SCENE_TYPE next = SCENE_TYPE::MAIN_SCENE;

  // No bindings of its own; keeps the container for the start-up routine.
  void InstallBindings(DiContainer& c) override;
  // Starts the start-up routine; it runs its first step at once.
  void Awake() override;

 private:
  Routine StartUp();
  void Show(float value);
  DiContainer* container_ = nullptr;
  IsRequirementLoaded ready_;  // resolved by the start-up routine
};

}  // namespace QV
