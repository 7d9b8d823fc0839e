#include "platform/di/context.h"

#include "platform/engine/game_object.h"

namespace QV {

namespace {
void QueueTree(DiContainer& c, GameObject* go) {
  for (Component* comp : go->GetComponents<Component>()) c.QueueForInject(comp);
  for (int i = 0; i < go->transform().childCount(); ++i) QueueTree(c, go->transform().GetChild(i)->gameObject());
}
}  // namespace

// The container's destructor disposes it, logging a failure instead of raising it: a
// scene's teardown runs inside the engine's, which cannot take an exception.
Context::~Context() { container_.reset(); }

void Context::Run(DiContainer* parent, Scene* scene, const std::vector<GameObject*>& roots) {
  if (container_) return;
  container_ = std::make_unique<DiContainer>(parent);
  container_->SetScene(scene);
  // Only what exists now: objects that bindings make are injected by those bindings.
  for (GameObject* go : roots) QueueTree(*container_, go);
  for (Installer* installer : installers_)
    if (installer) container_->Install(*installer);
  container_->Start();
}

void Context::OnDestroy() { container_.reset(); }

}  // namespace QV
