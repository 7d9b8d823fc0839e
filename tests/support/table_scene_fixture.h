#pragma once
// A pack game scene built from the real installers, headless: physics, scripted input,
// the app-wide context and the table scene, on the fixed 60 fps clock.
#include <memory>

#include "platform/di/scene_context.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "support/fixture.h"

namespace QV::Testing {

class TableSceneTest : public EngineTest {
 protected:
  TableSceneTest();
  ~TableSceneTest() override;

  DiContainer& container() { return SceneContext::Find(scene())->container(); }
  template <class T>
  T* Resolve() { return container().Resolve<T>(); }
  // Makes level `stage` of the pack current and builds its table.
  void PlayLevel(const std::string& packPath, int stage);
  // Builds the current level's table, as the next table is built after a transition:
  // placer, queue, highlight, then the zone (it slides in).
  void BuildTable();
  // Dismisses every open screen, as a player pressing through them; returns how many.
  int DismissScreens();

  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<InputSystem> input;
};

}  // namespace QV::Testing
