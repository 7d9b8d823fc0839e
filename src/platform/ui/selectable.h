#pragma once
// Base of the UI controls the pointer can use (buttons, switches, sliders). It tints its
// target graphic with the colour of its state times the colour multiplier.
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/engine/component.h"

namespace QV {

class Graphic;

// The tint of each state. The multiplier scales every channel, alpha included, so 0
// makes the target graphic invisible.
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  bool operator==(const ColorBlock&) const = default;
};

class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable, enabled and active.
  bool IsInteractable() const;
  // The graphic tinted by state; by default the Graphic on the same object.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g);
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& c);
  bool pressed() const { return pressed_; }

  // Pointer events from the input system, in canvas points. Down and up come in pairs;
  // a click follows an up that happened over the same control.
  virtual void OnUiPointerDown(Vector2 canvasPoint);
  virtual void OnUiPointerUp(Vector2 canvasPoint);
  virtual void OnDrag(Vector2 canvasPoint);
  virtual void OnPointerClick() {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Tints the target graphic for the current state at once.
  void ApplyState();

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  bool explicitTarget_ = false;
  Handle<Graphic> target_;
  ColorBlock colors_;
};

}  // namespace QV
