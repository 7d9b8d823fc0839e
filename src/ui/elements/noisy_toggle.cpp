/*
 * Adds a sound to the base toggle's click, skipped when playback is null.
 */
#include "ui/elements/noisy_toggle.h"

namespace QV::UI::Elements {

void NoisyToggle::OnPointerClick() {
  Toggle::OnPointerClick();
  if (playback) playback->PlaySingle(clip, 1.0f);
}

}  // namespace QV::UI::Elements
