#pragma once
// A push button: a press and release over it, while interactable, is a click, which
// raises onClick.
#include "platform/core/event.h"
#include "platform/ui/selectable.h"

namespace QV {

class Button : public Selectable {
 public:
  // Click listeners, called in the order they subscribed.
  Event<>& onClick() { return onClick_; }
  // A click from code: the same handling as a pointer click (ignored unless interactable).
  void Click() { OnPointerClick(); }
  // Raises onClick when interactable. Derived buttons extend it (call this first).
  void OnPointerClick() override;

 private:
  Event<> onClick_;
};

}  // namespace QV
