#pragma once
// A panel inside a screen that counts down and says when its time is up.
#include "platform/core/event.h"

namespace QV {
class Transform;
}

namespace QV::UI::Elements {

template <class T>
class ISubviewModel {
 public:
  virtual ~ISubviewModel() = default;
  virtual Event<>& OnTimeIsUp() = 0;
  // Moves the panel into _superview (the screen's layout rectangle).
  virtual void Superview(Transform* _superview) = 0;
  // Starts the countdown.
  virtual void Tick() = 0;
  // Stops and hides the panel; its time-up handlers are dropped.
  virtual void Close() = 0;
};

}  // namespace QV::UI::Elements
