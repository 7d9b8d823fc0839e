/*
 * Runs the scene's container over all root objects when the component awakes, and finds that
 * context again by searching the roots in order.
 */
#include "platform/di/scene_context.h"

#include "platform/di/project_context.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

namespace QV {

void SceneContext::Awake() {
  Scene& scene = *gameObject()->scene();
  std::vector<GameObject*> roots;
  for (int i = 0; i < scene.rootCount(); ++i) roots.push_back(scene.GetRoot(i));
  ProjectContext* app = ProjectContext::Instance();
  // An app-wide context that has not run yet is not used as parent.
  Run(app && app->hasRun() ? &app->container() : nullptr, &scene, roots);
}

SceneContext* SceneContext::Find(Scene& scene) {
  for (int i = 0; i < scene.rootCount(); ++i)
    if (auto* c = scene.GetRoot(i)->GetComponentInChildren<SceneContext>(true)) return c;
  return nullptr;
}

}  // namespace QV
