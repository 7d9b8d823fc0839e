/*
 * Raises the click event only while the button is interactable.
 */
#include "platform/ui/button.h"

namespace QV {

void Button::OnPointerClick() {
  if (!IsInteractable()) return;
  onClick_.Raise();
}

}  // namespace QV
