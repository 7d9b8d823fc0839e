/*
 * Gives a piece its drawing and the sort key that hot spots compare. The body and renderer are
 * looked up at each call, and a missing renderer does not stop the key from being set.
 */
#include "gameplay/ingredient_piece.h"

#include "platform/engine/game_object.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/sprite_renderer.h"

namespace QV {

void IngredientPiece::Construct(const SpriteSetToKeyBinding& _ingredient) {
  if (auto* v = view()) v->SetSprite(_ingredient.Sliced);
  sort_ = _ingredient.key;
}

Rigidbody2D* IngredientPiece::body() const { return gameObject()->GetComponent<Rigidbody2D>(); }
SpriteRenderer* IngredientPiece::view() const { return gameObject()->GetComponentInChildren<SpriteRenderer>(true); }

}  // namespace QV
