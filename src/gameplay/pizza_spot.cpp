/*
 * Dresses one pizza view and runs its motion clip. ApplyPattern only stores the clip and speed;
 * Activate puts them into effect, so it comes second, and without a clip it does nothing.
 */
#include "gameplay/pizza_spot.h"

#include "platform/animation/animation.h"
#include "platform/render/sprite_renderer.h"

namespace QV {

void PizzaSpot::ApplySkin(const Skin& _skin) {
  // Views beyond the skin's slices are cleared, so no slice of a former skin stays visible.
  for (size_t i = 0; i < views.size(); ++i)
    if (SpriteRenderer* r = views[i].get()) r->SetSprite(i < _skin.Slices.size() ? _skin.Slices[i] : nullptr);
}

void PizzaSpot::ApplyPattern(const AnimationClipRef& _pattern, float _speed) {
  speed_ = _speed;
  Animation* a = animation.get();
  if (!a) return;
  // Views are reused from table to table; without the removal, old clips would pile up on the
  // component.
  if (a->clip) a->RemoveClip(a->clip->name);
  if (_pattern) a->AddClip(_pattern, _pattern->name);
  a->clip = _pattern;
}

void PizzaSpot::Activate() {
  Animation* a = animation.get();
  if (!a || !a->clip) return;
  a->SetSpeed(a->clip->name, speed_);
  a->Play(a->clip->name);
}

void PizzaSpot::StopProcess() {
  if (Animation* a = animation.get()) a->Stop();
}

}  // namespace QV
