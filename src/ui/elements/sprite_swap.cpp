/*
 * Applies an on or off state to an image and an animator, each only if its handle resolves.
 */
#include "ui/elements/sprite_swap.h"

#include "platform/animation/animator.h"
#include "platform/ui/image.h"

namespace QV::UI::Elements {

void SpriteSwap::OnSwitch(bool _isOn) {
  if (Image* image = target.get()) image->SetSprite(_isOn ? on : off);
  if (Animator* animator = switchAnimator.get()) animator->SetBool("isOn", _isOn);
}

}  // namespace QV::UI::Elements
