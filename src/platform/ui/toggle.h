#pragma once
// A switch: a click flips it; every change of state raises onValueChanged. Its
// checkmark graphic is shown while it is on.
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/ui/selectable.h"

namespace QV {

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // Listeners get the new state. Owners may raise it themselves to replay the state.
  Event<bool>& onValueChanged() { return onValueChanged_; }
  // Shown while on (enabled), hidden while off; may be null.
  Graphic* graphic() const { return graphic_.get(); }
  void SetGraphic(Graphic* g);
  // A click from code: the same handling as a pointer click (ignored unless interactable).
  void Click() { OnPointerClick(); }
  // Flips the switch when interactable. Derived switches extend it (call this first).
  void OnPointerClick() override;
  void OnEnable() override;

 private:
  void ShowGraphic();
  bool isOn_ = false;
  Handle<Graphic> graphic_;
  Event<bool> onValueChanged_;
};

}  // namespace QV
