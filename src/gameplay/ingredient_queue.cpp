/*
 * Walks a list of ingredients by index and redraws the loaded one, the upcoming stack and the
 * counter at each step. RefillStockWithIngredients replaces the list and starts at 0; ShiftTo
 * moves the pointer, updates the sprites and starts two routines, one for the fly-in of the
 * preview and one for the drop of the last stack place. Current reads the same list and pointer.
 */
#include "gameplay/ingredient_queue.h"

#include <algorithm>

#include "platform/core/format.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"

namespace QV {

const SpriteSetToKeyBinding& IngredientQueue::Current() const {
  static const SpriteSetToKeyBinding kEmpty;
  // Tested before the clamp, whose upper bound would be -1 for an empty list, below its lower
  // bound. The result refers into InStock, so a refill invalidates it.
  if (InStock.empty()) return kEmpty;
  return InStock[size_t(std::clamp(StockPointer, 0, int(InStock.size()) - 1))];
}

void IngredientQueue::RefillStockWithIngredients(std::vector<SpriteSetToKeyBinding> _ingredients) {
  InStock = std::move(_ingredients);
  StockPointer = 0;
  if (preview) preview->SetEnabled(true);
  if (view) view->SetEnabled(true);
  ShiftTo(0);
  // Raised last, so listeners already see the new list, pointer and sprites.
  OnQueueReset.Raise();
}

void IngredientQueue::ShiftTo(int _position) {
  const int length = int(InStock.size());
  // With 12 entries, ShiftTo(12) leaves the pointer on 11 and redraws nothing.
  if (_position == length) {
    // Everything has been thrown: the pointer rests on the last position.
    StockPointer = length - 1;
    return;
  }
  if (length == 0) return;
  if (preview) preview->SetEnabled(true);
  if (view) view->SetEnabled(true);
  StockPointer = std::clamp(_position, 0, length - 1);

  Transform* st = stack ? &stack->transform() : nullptr;
  if (st && st->childCount() > 0) StartRoutine(AnimateCurrentIngredient(st->GetChild(0)->position(), slingPoint, 0.5f));

  if (st) {
    for (int i = 0; i < st->childCount(); ++i) {
      auto* r = st->GetChild(i)->gameObject()->GetComponent<SpriteRenderer>();
      if (!r) continue;
      // Child 0 shows the entry right after the loaded one: at pointer 2 it takes entry 3.
      // Children past the end of the list get no sprite.
      int idx = StockPointer + 1 + i;
      r->SetSprite(idx < length ? InStock[size_t(idx)].Whole : nullptr);
      // The first child is opaque, the second has an alpha of about 0.67 and the third 0.333.
      r->SetColor(Color::Lerp(Color::white(), Color{1, 1, 1, 0.333f}, float(i) * 0.5f));
    }
    if (st->childCount() > 0) {
      Transform* last = st->GetChild(st->childCount() - 1);
      // A drop still running from the last shift would write the same child's position as the new
      // one, so it is stopped first.
      dropRoutine.Stop();
      dropRoutine = StartRoutine(AnimateLastIngredient(last, dropTarget + Vector3{0, 0.3f, 0}, dropTarget, 0.5f));
    }
  }
  if (view) view->SetSprite(Current().Sliced);
  if (preview) preview->SetSprite(Current().Whole);
  if (counterView) counterView->SetText(Format("{0}/{1}", StockPointer + 1, length));
}

Routine IngredientQueue::AnimateCurrentIngredient(Vector3 from, Vector3 to, float _duration) {
  co_await NextFrame{};
  float t = 0;
  while (t < 1) {
    float s = Mathf::SmoothStep01(t);
    if (SpriteRenderer* p = preview.get()) {
      Vector3 pos = Vector3::Lerp(from, to, s);
      // The curve lifts the straight path, and is read at the eased value so that the bump keeps
      // pace with the movement.
      pos.y += curve.Evaluate(s);
      p->transform().SetPosition(pos);
    }
    t += Time::deltaTime() / _duration;
    co_await NextFrame{};
  }
}

Routine IngredientQueue::AnimateLastIngredient(Transform* _movable, Vector3 from, Vector3 to, float _duration) {
  // The child may be destroyed while the routine waits between frames. The handle then resolves to
  // null and the steps write nothing.
  Handle<GameObject> target = HandleOf(_movable->gameObject());
  co_await NextFrame{};
  float t = 0;
  while (t < 1) {
    if (GameObject* go = target.get()) go->transform().SetPosition(Vector3::Lerp(from, to, Mathf::SmoothStep01(t)));
    t += Time::deltaTime() / _duration;
    co_await NextFrame{};
  }
}

}  // namespace QV
