#pragma once
#include "platform/core/event.h"

namespace QV::User {

// The slingshot's touch events and the queue moves. All handlers are parameterless.
class IInteractionEvents {
 public:
  virtual ~IInteractionEvents() = default;
  virtual Event<>& OnHold() = 0;
  virtual Event<>& TouchBegan() = 0;
  virtual Event<>& TouchEnded() = 0;
  virtual void ShiftBy(int _offset) = 0;
  virtual void ResetTo(int _failedIndex) = 0;
};

}  // namespace QV::User
