#pragma once
// A UI image: a sprite (or a plain colour without one) drawn in the element's rectangle,
// whole or filled to a fraction.
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace QV {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  const SpriteRef& sprite() const { return sprite_; }
  void SetSprite(SpriteRef s) { sprite_ = std::move(s); }
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
  // 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  // radial only
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }  // clamped to 0..1
  // Keeps the sprite's aspect, fitted and centred in the rectangle.
  bool preserveAspect = false;

  void Draw(RenderSystem& renderer) override;

 private:
  SpriteRef sprite_;
  float fillAmount_ = 1;
};

}  // namespace QV
