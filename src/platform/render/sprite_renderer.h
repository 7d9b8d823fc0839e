#pragma once
// Draws a sprite at its object's transform, tinted by colour (alpha included).
#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/render/sprite.h"

namespace QV {

class SpriteRenderer : public Component {
 public:
  const SpriteRef& sprite() const { return sprite_; }
  void SetSprite(SpriteRef s) { sprite_ = std::move(s); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // Draw order: sorting layer, then order, then depth (z, larger first).
  int sortingLayer = 0;
  int sortingOrder = 0;
  // Size in local units (the sprite's size; zero without a sprite).
  Vector2 localSize() const { return sprite_ ? sprite_->size() : Vector2{}; }
  // World-space axis-aligned bounds; empty rect without a sprite.
  Rect bounds() const;

 private:
  SpriteRef sprite_;
  Color color_ = Color::white();
};

}  // namespace QV
