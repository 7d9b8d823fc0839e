/*
 * Keeps the interactable and pressed flags of a control and turns them into a tint on its target
 * graphic. State changes go through ApplyState, which picks the colour afresh from the flags, so
 * their order does not matter.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace QV {

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  if (!on) pressed_ = false;
  ApplyState();
}

bool Selectable::IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

Graphic* Selectable::targetGraphic() const {
  // Once a target has been set, even to null, the graphic on the same object is no longer used as
  // a fallback.
  if (explicitTarget_) return target_.get();
  return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
}

void Selectable::SetTargetGraphic(Graphic* g) {
  // Clears the old graphic's tint while targetGraphic() still returns it; after the switch it
  // would keep its last state colour.
  if (Graphic* old = targetGraphic(); old && old != g) old->SetTint(Color::white());
  explicitTarget_ = true;
  target_ = HandleOf(g);
  ApplyState();
}

void Selectable::SetColors(const ColorBlock& c) {
  colors_ = c;
  ApplyState();
}

void Selectable::ApplyState() {
  Graphic* g = targetGraphic();
  if (!g) return;
  // Disabled wins over pressed.
  Color state = !interactable_ ? colors_.disabledColor : pressed_ ? colors_.pressedColor : colors_.normalColor;
  g->SetTint(state * colors_.colorMultiplier);
}

void Selectable::OnUiPointerDown(Vector2) {
  pressed_ = true;
  ApplyState();
}

void Selectable::OnUiPointerUp(Vector2) {
  pressed_ = false;
  ApplyState();
}

void Selectable::OnDrag(Vector2) {}

void Selectable::Awake() { RectTransform::Of(*gameObject()); }

void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable() {
  pressed_ = false;
  ApplyState();
}

}  // namespace QV
