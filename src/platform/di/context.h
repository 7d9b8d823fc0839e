#pragma once
// A scene component that holds a container: its installers, its start-up and its teardown.
// See SceneContext and ProjectContext.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/di/di_container.h"
#include "platform/engine/component.h"

namespace QV {

class Context : public Component {
 public:
  ~Context() override;

  // Valid once the context has run, until it is destroyed.
  DiContainer& container() {
    assert(container_ && "the context has not run yet");
    return *container_;
  }
  bool hasRun() const { return container_ != nullptr; }

  // Installers run in the order added. A component installer stays with its object (it
  // must live until the context runs); the others are kept by the context.
  void AddInstaller(Installer* installer) {
    assert(!container_ && "installers are added before the context runs");
    installers_.push_back(installer);
  }
  template <class I, class... A>
  I& AddInstaller(A&&... args) {
    auto owned = std::make_unique<I>(std::forward<A>(args)...);
    I& ref = *owned;
    AddInstaller(static_cast<Installer*>(owned.get()));
    owned_.push_back(std::move(owned));
    return ref;
  }
  // A few bindings made by the scene set-up itself.
  void AddBindings(std::function<void(DiContainer&)> install) { AddInstaller<MethodInstaller>(std::move(install)); }

 protected:
  // Once: makes the container (child of parent, objects in scene), queues every described
  // component under roots (inactive ones too) for injection, installs, then starts it.
  void Run(DiContainer* parent, Scene* scene, const std::vector<GameObject*>& roots);
  // Disposes the container; it dies with the context.
  void OnDestroy() override;

 private:
  std::vector<Installer*> installers_;
  std::vector<std::unique_ptr<Installer>> owned_;
  std::unique_ptr<DiContainer> container_;
};

}  // namespace QV
