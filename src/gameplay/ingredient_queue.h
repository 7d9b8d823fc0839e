#pragma once
// The table's ingredients in throw order, shown as the loaded ingredient, a stack of the
// upcoming ones and a position counter "3/12".
#include <vector>

#include "level_design/sprite_set_to_key_binding.h"
#include "platform/animation/animation_curve.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/di/injectable.h"

namespace QV {

class SpriteRenderer;
class TextMesh;
class Transform;
class GameObject;

class IngredientQueue : public Component {
  PZ_INJECTABLE(IngredientQueue, Method(&IngredientQueue::RefillStockWithIngredients))

 public:
  // Scene data.
  Handle<GameObject> stack;  // children: sprite renderers of the upcoming ingredients, nearest first
  Handle<SpriteRenderer> view;
  Handle<SpriteRenderer> preview;
  Handle<TextMesh> counterView;
  AnimationCurve curve;  // vertical bump of the fly-in over [0, 1]
  Vector3 slingPoint;    // where the fly-in ends: the loaded ingredient
  Vector3 dropTarget;    // where a new upcoming ingredient drops in: the stack's last place

  std::vector<SpriteSetToKeyBinding> InStock;
  int StockPointer = 0;
  Event<> OnQueueReset;

  // The loaded ingredient; the empty set for an empty queue.
  const SpriteSetToKeyBinding& Current() const;

  // Injection method: the current table's ingredient list.
  void RefillStockWithIngredients(std::vector<SpriteSetToKeyBinding> _ingredients);
  void ShiftTo(int _position);

  Routine AnimateCurrentIngredient(Vector3 from, Vector3 to, float _duration);
  Routine AnimateLastIngredient(Transform* _movable, Vector3 from, Vector3 to, float _duration);

 private:
  RoutineHandle dropRoutine;
};

}  // namespace QV
