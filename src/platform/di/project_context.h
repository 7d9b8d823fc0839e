#pragma once
// The app-wide container: made once, on an object of the persistent scene, and alive for
// the whole run. Scene contexts made after it become its children.
#include <functional>

#include "platform/di/context.h"

namespace QV {

class ProjectContext final : public Context {
 public:
  // The app-wide context, or nullptr before Create (or after the engine is gone).
  static ProjectContext* Instance();
  // Makes the context on a new object "ProjectContext" of the persistent scene; setUp adds
  // its installers (components on that object, or owned ones); then it installs and starts.
  // Objects of its tree are injected before their Awake. Later calls return the same context.
  static ProjectContext& Create(const std::function<void(ProjectContext&)>& setUp = {});
};

}  // namespace QV
