#pragma once
// Start-up and teardown interfaces the container calls on the instances of its
// bindings (see DiContainer::Start and DiContainer::Dispose for the order).
#include "platform/core/disposable.h"

namespace QV {

class IInitializable {
 public:
  virtual ~IInitializable() = default;
  virtual void Initialize() = 0;
};


// Called after every Dispose of the container.
class ILateDisposable {
 public:
  virtual ~ILateDisposable() = default;
  virtual void LateDispose() = 0;
};

}  // namespace QV
