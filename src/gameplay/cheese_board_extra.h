#pragma once
// The cheese board: a timing game between a solved table and the next. The player presses
// the slingshot and holds while the table turns; a trace follows the turning round the
// table, and a release after 180 counted frames, give or take the designer's buffers,
// wins. Too early, or held past the window, fails the table like a missed ingredient.
//
// A data asset ("Pizzas/Extras/CHEESE_BOARD"), shared for the run: the solved-table
// handler injects it, which starts it; its runtime fields are overwritten at every start.
#include "level_design/extra.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/di/injectable.h"

namespace QV {
class LineRenderer;
namespace User {
class IInteractionEvents;
}
namespace Input {
class IInputLocker;
}
}  // namespace QV

namespace QV::LevelDesign {

class IExtraModeSolver;

class CheeseBoardExtra : public Extra {
  PZ_INJECTABLE(CheeseBoardExtra, Field(&CheeseBoardExtra::board, "board"), Field(&CheeseBoardExtra::locker),
                Method(&CheeseBoardExtra::AfterAllIngredientsWerePlaced))

 public:
  // The frame count a perfect release lands on.
  static constexpr int kPerfectTick = 180;

  CheeseBoardExtra() : Extra(PIZZA_EXTRAS::CHEESE_BOARD) {}
  // Reads minBufferSpace and maxBufferSpace; a value out of range fails the asset.
  void Configure(const void* json) override;

  // Injection method: starts the mode.
  void AfterAllIngredientsWerePlaced(User::IInteractionEvents* _interactions, IExtraModeSolver* _solver);
  // The slingshot's press began, is held (once a frame), ended.
  void FingerIsDown();
  void OnHold();
  void FingerIsUp();

  // Designer data: how many frames before and after the 180th a release still counts.
  int minBufferSpace = 2;
  int maxBufferSpace = 2;
  // Injected at every start: the trace, by id "board", and the scene's input lock.
  LineRenderer* board = nullptr;
  Input::IInputLocker* locker = nullptr;

  int bufferZoneMin() const { return bufferZoneMin_; }
  int bufferZoneMax() const { return bufferZoneMax_; }
  int tick() const { return tick_; }
  // True from the start until the mode has reported (or was never started).
  bool waiting() const { return listening_; }

  // Keeps this file, which registers the kind before any level loads, in the program.
  static bool Registered();

 private:
  void StopListening();
  // Valid while the scene that started the mode lives.
  Handle<IExtraModeSolver> solver_;
  Handle<User::IInteractionEvents> interaction_;
  Handle<LineRenderer> board_;
  int bufferZoneMax_ = kPerfectTick + 2;
  int bufferZoneMin_ = kPerfectTick - 2;
  Vector2 startingDirection_;
  int tick_ = 0;
  bool listening_ = false;
};

}  // namespace QV::LevelDesign
