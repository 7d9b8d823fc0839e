#pragma once
// The referee of one table and the owner of the turntable: places the pizzas and their
// spots, slides the table in, keeps every spot's state, and reports success one frame
// after the last match or failure when a piece leaves its area.
#include <map>
#include <vector>

#include "gameplay/i_pizza_solver.h"
#include "gameplay/spot_types.h"
#include "level_design/sprite_set_to_key_binding.h"
#include "platform/core/handle.h"
#include "platform/engine/component.h"
#include "platform/di/injectable.h"

namespace QV {

class IngredientHotSpot;
class PizzaSpot;
class Animation;
class IPizza;
class ITable;
class Transform;
namespace Input {
class IInputLocker;
}

class PizzaZone : public Component, public IPizzaSolver, public LevelDesign::IExtraModeSolver {
  PZ_INJECTABLE(PizzaZone, Field(&PizzaZone::pizzaSkinViews, "pizza_spot"),
                Field(&PizzaZone::turntableAnimation, "pizza_table"), Method(&PizzaZone::Place),
                Interfaces<IPizzaSolver, LevelDesign::IExtraModeSolver, IProcess>())

 public:
  // Injected by id "pizza_spot" and "pizza_table".
  std::vector<PizzaSpot*> pizzaSkinViews;
  Animation* turntableAnimation = nullptr;

  // Injection method: places a table and slides it in. Every later table comes after a
  // solved one, whose lock its arrival releases; the scene's first only turns on the input
  // the scene starts without, and releases no lock.
  void Place(std::vector<std::vector<IngredientHotSpot*>> _pizzaSpots, std::vector<Skin> _skins,
             std::vector<IPizza*> _pizzas, ITable* _table, Input::IInputLocker* _input);
  void SpotChangedState(int _spotIndex, int _order, SPOT_STATE _matchState);
  void RemoveSlots();
  void MoveTurntableByDelta(float _delta, Vector3 _to, Transform* _turntableTransform);
  Transform* turntable() const;

  Event<IPizzaSolver*>& PizzaDidFinishedWithSuccess() override { return success_; }
  Event<int, IPizzaSolver*>& PizzaDidFinishedWithFail() override { return fail_; }
  bool IsSolved() const override;
  void ForceBreak() override;
  void StopProcess() override;
  void Begin(LevelDesign::IExtraMode* _mode) override;
  void ModeSolved() override;
  void ModeFailed(const std::string& _message) override;
  Vector2 GetTableDirection() const override;
  Vector2 GetTableCenter() const override;
  void AnimatedDissolve(Vector3 _normDirection, std::function<void()> _callback) override;

  void OnTriggerExit2D(Collider2D& other) override;

  const std::vector<Handle<IngredientHotSpot>>& spotPoints() const { return spotPoints_; }
  const std::map<int, SPOT_STATE>& spotStates() const { return spotStates_; }

  // Scene data: where a table waits before it slides in, and where it is played.
  Vector3 offstage, onstage;

 private:
  Routine RaiseSuccessNextFrame();
  std::vector<Handle<IngredientHotSpot>> spotPoints_;
  std::map<int, SPOT_STATE> spotStates_;
  bool placed_ = false;  // a table was placed before
  Event<IPizzaSolver*> success_;
  Event<int, IPizzaSolver*> fail_;
};

}  // namespace QV
