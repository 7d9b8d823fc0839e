/*
 * Place builds a table from reused views and newly handed-in spots while the turntable waits
 * offstage, then slides it in and gives input back. During play, spots report to SpotChangedState
 * and leaving pieces arrive in OnTriggerExit2D; the results go out through the success and fail
 * events, which the extra mode raises too. IsSolved reads the state map, keyed by spot index,
 * which Place rebuilds for each table.
 */
#include "gameplay/pizza_zone.h"

#include <cmath>
#include <utility>

#include "gameplay/i_attachment.h"
#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/input_lock_system.h"
#include "gameplay/pizza_spot.h"
#include "level_design/i_pizza.h"
#include "platform/animation/animation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/collider_2d.h"
#include "timing/common_routine_runner.h"

namespace QV {

Transform* PizzaZone::turntable() const { return turntableAnimation ? &turntableAnimation->transform() : nullptr; }

void PizzaZone::Place(std::vector<std::vector<IngredientHotSpot*>> _pizzaSpots, std::vector<Skin> _skins,
                      std::vector<IPizza*> _pizzas, ITable* _table, Input::IInputLocker* _input) {
  StopProcess();
  // Must run before spotPoints_ is cleared, since it finds the old spots through those handles.
  RemoveSlots();
  Transform* table = turntable();
  if (table) {
    table->SetLocalScale({1, 1, 1});
    table->SetPosition(offstage);
  }
  spotPoints_.clear();
  spotStates_.clear();
  for (PizzaSpot* view : pizzaSkinViews) {
    view->StopProcess();
    view->gameObject()->SetActive(false);
  }
  const size_t count = std::min(_pizzaSpots.size(), _pizzas.size());
  for (size_t i = 0; i < count; ++i) {
    if (i >= pizzaSkinViews.size()) break;  // more pizzas than views is a data error
    PizzaSpot* view = pizzaSkinViews[i];
    IPizza* pizza = _pizzas[i];
    view->gameObject()->SetActive(true);
    // The view stays at scale 1 until its spots are attached by world position, and then shrinks
    // them along: at scale 0.67, a spot 1.8 from the centre ends up at 1.206. Scaled first, it
    // would stay at 1.8.
    view->transform().SetLocalScale({1, 1, 1});
    view->transform().SetLocalPosition(pizza->Center());
    for (auto& skin : _skins)
      if (skin.Type == pizza->Base()) {
        view->ApplySkin(skin);
        break;
      }
    view->ApplyPattern(pizza->Pattern(), pizza->Speed());
    Vector3 viewPos = view->transform().position();
    for (IngredientHotSpot* spot : _pizzaSpots[i]) {
      if (!spot) continue;
      spot->transform().SetPosition(spot->transform().position() + viewPos);
      spot->transform().SetParent(&view->transform(), true);
      spotPoints_.push_back(HandleOf(spot));
      // Indexes must be unique across all pizzas of the table: two spots sharing one would share a
      // state, and a single match would count for both.
      spotStates_[spot->index()] = SPOT_STATE::EMPTY;
    }
    view->transform().SetLocalScale(pizza->Scale().ToVector3());
    view->transform().SetRotationZ(0);
  }
  if (table) table->SetRotationZ(0);
  if (_table && _table->Pattern() && turntableAnimation) {
    const auto& clip = _table->Pattern();
    turntableAnimation->AddClip(clip, clip->name);
    turntableAnimation->SetSpeed(clip->name, _table->TableSpeed());
    turntableAnimation->Play(clip->name);
  }
  for (size_t i = 0; i < count && i < pizzaSkinViews.size(); ++i) pizzaSkinViews[i]->Activate();
  // An unlock by the first table would release a lock of something else: a boss opening
  // or a level-up screen up at the start of the scene.
  const bool first = !std::exchange(placed_, true);
  if (table) {
    CommonRoutineRunner::InterpolateValueForComponentUsingSelector(
        this, onstage, table, 1.0f,
        [this](float t, Vector3 to, Transform* tr) { MoveTurntableByDelta(t, to, tr); },
        std::function<void()>([_input, first] {
          if (!_input) return;
          // With one lock held by a boss opening, RequestUnlock would take the count from 1 to 0
          // and enable the slingshot; ReleaseStartLock sees 1 and leaves it off.
          if (first) _input->ReleaseStartLock();
          else _input->RequestUnlock();
        }));
  }
}

// Covers the fraction _delta of the distance still left, not of the whole way: from 10 units away,
// 0.5 leaves 5 and a following 0.75 leaves 1.25. A _delta of 1 lands on _to.
void PizzaZone::MoveTurntableByDelta(float _delta, Vector3 _to, Transform* _turntableTransform) {
  if (!_turntableTransform) return;
  _turntableTransform->SetPosition(Vector3::Lerp(_turntableTransform->position(), _to, _delta));
}

// Destroys the spot objects but keeps handles and states; Place clears both.
void PizzaZone::RemoveSlots() {
  for (auto& h : spotPoints_)
    if (IngredientHotSpot* s = h.get()) Destroy(s->gameObject());
}

void PizzaZone::SpotChangedState(int _spotIndex, int _order, SPOT_STATE _matchState) {
  switch (_matchState) {
    case SPOT_STATE::MATCHED: {
      auto it = spotStates_.find(_spotIndex);
      if (it == spotStates_.end()) return;  // a spot of another table
      it->second = SPOT_STATE::MATCHED;
      if (IsSolved()) StartRoutine(RaiseSuccessNextFrame());
      break;
    }
    // The stored state stays as it was; only the failure goes out, with the piece's throw order.
    case SPOT_STATE::MISMATCHED:
      if (!fail_.empty()) fail_.Raise(_order, this);
      break;
    case SPOT_STATE::EMPTY:
      // A rewind reopened the spot: it must be matched again before the table counts as solved.
      if (auto it = spotStates_.find(_spotIndex); it != spotStates_.end()) it->second = SPOT_STATE::EMPTY;
      break;
  }
}

Routine PizzaZone::RaiseSuccessNextFrame() {
  co_await NextFrame{};
  if (!success_.empty()) success_.Raise(this);
}

void PizzaZone::OnTriggerExit2D(Collider2D& other) {
  GameObject* go = other.gameObject();
  IAttachment* piece = go->GetComponent<IAttachment>();
  // An order of -1 means that no piece is known. Raised before Destroy, so listeners run while the
  // object has not yet been handed over for destruction.
  if (!fail_.empty()) fail_.Raise(piece ? piece->Order() : -1, this);
  Destroy(go);
}

// A table without spots counts as solved, yet raises no success by itself: that takes a MATCHED
// report for a known spot.
bool PizzaZone::IsSolved() const {
  for (auto& [id, state] : spotStates_)
    if (state != SPOT_STATE::MATCHED) return false;
  return true;
}

void PizzaZone::ForceBreak() {
  if (!fail_.empty()) fail_.Raise(-1, this);
}

void PizzaZone::StopProcess() {
  if (turntableAnimation) turntableAnimation->Stop();
  for (PizzaSpot* v : pizzaSkinViews) v->StopProcess();
}

void PizzaZone::Begin(LevelDesign::IExtraMode*) {}

// Raises at once, without the one-frame wait and without looking at the spots.
void PizzaZone::ModeSolved() {
  if (!success_.empty()) success_.Raise(this);
}

void PizzaZone::ModeFailed(const std::string&) {
  if (!fail_.empty()) fail_.Raise(-1, this);
}

Vector2 PizzaZone::GetTableDirection() const {
  for (PizzaSpot* v : pizzaSkinViews)
    if (v->enabled()) return v->transform().up().xy();
  return {0, 0};
}

Vector2 PizzaZone::GetTableCenter() const {
  return pizzaSkinViews.empty() ? Vector2{} : pizzaSkinViews[0]->transform().position().xy();
}

void PizzaZone::AnimatedDissolve(Vector3 _normDirection, std::function<void()> _callback) {
  Transform* table = turntable();
  if (!table) return;
  // The direction must have length 1 for the table to travel 6 units: (0, 1, 0) takes it from the
  // origin to (0, 6, 0).
  Vector3 target = table->position() + _normDirection * 6;
  CommonRoutineRunner::InterpolateValueForComponentUsingSelector(
      this, target, table, 1.0f, [this](float t, Vector3 to, Transform* tr) { MoveTurntableByDelta(t, to, tr); },
      std::function<void()>(std::move(_callback)));
}

}  // namespace QV
