#pragma once
// Shows a switch's state with two sprites and the animator flag "isOn". Scene data wires
// OnSwitch to the switch's value-changed event.
#include "platform/core/handle.h"
#include "platform/engine/component.h"
#include "platform/render/sprite.h"

namespace QV {
class Image;
class Animator;
}  // namespace QV

namespace QV::UI::Elements {

class SpriteSwap : public Component {
 public:
  // Scene data; target and switchAnimator may be empty.
  SpriteRef on, off;
  Handle<Image> target;
  Handle<Animator> switchAnimator;

  void OnSwitch(bool _isOn);
};

}  // namespace QV::UI::Elements
