/*
 * Makes the app-wide context at most once while it lives and hands out the same one afterwards,
 * through a handle that the accessor and the creator share.
 */
#include "platform/di/project_context.h"

#include "platform/engine/engine.h"

namespace QV {

namespace {
Handle<ProjectContext>& Current() {
  static Handle<ProjectContext> instance;
  return instance;
}
}  // namespace

ProjectContext* ProjectContext::Instance() { return Current().get(); }

ProjectContext& ProjectContext::Create(const std::function<void(ProjectContext&)>& setUp) {
  if (ProjectContext* existing = Instance()) return *existing;
  Engine* engine = Engine::Current();
  assert(engine && "the app-wide context needs the engine");
  Scene& persistent = engine->persistentScene();
  detail::BuildScope build;  // Awake after installing and injecting
  GameObject* go = persistent.CreateObject("ProjectContext");
  auto* context = go->AddComponent<ProjectContext>();
  // Published before setUp runs, so installers can already reach Instance(), and a nested Create
  // returns this context.
  Current() = HandleOf(context);
  if (setUp) setUp(*context);
  context->Run(nullptr, &persistent, {go});
  return *context;
}

}  // namespace QV
