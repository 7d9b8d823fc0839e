#pragma once
// One pointer's way through the UI. A press goes to the topmost raycast-target graphic
// under it, over all root canvases; the control that handles it is the nearest
// Selectable on that object or its parents. An interactable control is pressed (and
// its object's components get OnPointerDown); a non-interactable one swallows the
// press; a hit without a control goes to the hit object's components. The release
// goes to the same object; over the same control it is a click.
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace QV {

class GameObject;
class Graphic;
class Selectable;

class UiPointer {
 public:
  // A press at a canvas point; true when the UI takes it (the world must not see it).
  bool Press(Vector2 canvasPoint);
  // Pointer moved while pressed: drags the pressed control.
  void Move(Vector2 canvasPoint);
  // Ends the press taken by Press; a no-op without one.
  void Release(Vector2 canvasPoint);
  bool holding() const { return holding_; }
  // What the current press reached; null when swallowed, released or destroyed.
  GameObject* pressedObject() const { return target_.get(); }

  // The topmost raycast target under a canvas point, over all root canvases; or null.
  static Graphic* Raycast(Vector2 canvasPoint);
  // The control that handles a hit on g; or null.
  static Selectable* HandlerOf(Graphic* g);

 private:
  bool holding_ = false;
  Handle<GameObject> target_;
  Handle<Selectable> control_;
};

}  // namespace QV
