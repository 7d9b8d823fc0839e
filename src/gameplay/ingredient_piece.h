#pragma once
// A thrown ingredient piece: a dynamic body with a collider and a sprite.
#include "gameplay/i_attachment.h"
#include "level_design/sprite_set_to_key_binding.h"
#include "platform/engine/component.h"

namespace QV {

class Rigidbody2D;
class SpriteRenderer;

class IngredientPiece : public Component, public IAttachment {
 public:
  const std::string& Sort() const override { return sort_; }
  int Order() const override { return order_; }
  void SetOrder(int o) { order_ = o; }

  // Shows the sliced drawing and takes the sort key.
  void Construct(const SpriteSetToKeyBinding& _ingredient);

  Rigidbody2D* body() const;
  SpriteRenderer* view() const;

 private:
  std::string sort_;
  int order_ = 0;
};

}  // namespace QV
