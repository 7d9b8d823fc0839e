#pragma once
// One pizza view on the turntable: its base slices and its own motion pattern.
#include <vector>

#include "gameplay/i_pizza_solver.h"
#include "level_design/sprite_set_to_key_binding.h"
#include "platform/animation/animation_clip.h"
#include "platform/core/handle.h"
#include "platform/engine/component.h"

namespace QV {

class SpriteRenderer;
class Animation;

class PizzaSpot : public Component, public IProcess {
 public:
  std::vector<Handle<SpriteRenderer>> views;  // the slices of the base
  Handle<Animation> animation;

  void ApplySkin(const Skin& _skin);
  void ApplyPattern(const AnimationClipRef& _pattern, float _speed);
  void Activate();
  void StopProcess() override;
  float speed() const { return speed_; }

 private:
  float speed_ = 1;
};

}  // namespace QV
