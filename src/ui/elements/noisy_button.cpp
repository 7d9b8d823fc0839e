/*
 * Extends the base click with a sound; without a player the click stays silent.
 */
#include "ui/elements/noisy_button.h"

namespace QV::UI::Elements {

void NoisyButton::OnPointerClick() {
  Button::OnPointerClick();
  if (playback) playback->PlaySingle(clip, 1.0f);
}

}  // namespace QV::UI::Elements
