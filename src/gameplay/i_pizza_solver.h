#pragma once
#include <functional>
#include <string>

#include "platform/core/event.h"
#include "platform/core/math.h"

namespace QV {

namespace LevelDesign {
class IExtraMode;
}

// Something that runs an animation or countdown and can be stopped.
class IProcess {
 public:
  virtual ~IProcess() = default;
  virtual void StopProcess() = 0;
};

// The table's referee: success when every spot is matched, failure with the queue
// position to blame (-1 when no piece is).
class IPizzaSolver : public virtual IProcess {
 public:
  virtual Event<IPizzaSolver*>& PizzaDidFinishedWithSuccess() = 0;
  virtual Event<int, IPizzaSolver*>& PizzaDidFinishedWithFail() = 0;
  virtual bool IsSolved() const = 0;
  virtual void ForceBreak() = 0;
};

namespace LevelDesign {

// What the extra modes ask of the pizza zone.
class IExtraModeSolver : public virtual IProcess {
 public:
  virtual void Begin(IExtraMode* _mode) = 0;
  virtual void ModeSolved() = 0;
  virtual void ModeFailed(const std::string& _message) = 0;
  virtual Vector2 GetTableDirection() const = 0;
  virtual Vector2 GetTableCenter() const = 0;
  virtual void AnimatedDissolve(Vector3 _normDirection, std::function<void()> _callback) = 0;
};

}  // namespace LevelDesign
}  // namespace QV
