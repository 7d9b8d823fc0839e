#include "gameplay/cheese_board_extra.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "gameplay/i_interaction_events.h"
#include "gameplay/i_pizza_solver.h"
#include "gameplay/input_lock_system.h"
#include "gameplay/math_extensions.h"
#include "gameplay/run_events.h"
#include "level_design/i_pizza.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/render/line_renderer.h"

namespace QV::LevelDesign {

namespace {

const bool kRegistered = [] {
  Extra::RegisterKind(PIZZA_EXTRAS::CHEESE_BOARD, [](PIZZA_EXTRAS) { return std::make_shared<CheeseBoardExtra>(); });
  return true;
}();

// A handle to an interface of a scene object; empty when it is not one.
template <class T>
Handle<T> Watch(T* p) {
  if (auto* object = dynamic_cast<Object*>(p); object && object->alive()) return {p, object->life()};
  return {};
}

// The signed angle in degrees from `from` to `to`, counter-clockwise positive, in
// [-180, 180]; 0 when either is zero.
float SignedAngle(Vector2 from, Vector2 to) {
  if (from == Vector2{} || to == Vector2{}) return 0;
  const float cross = from.x * to.y - from.y * to.x, dot = from.x * to.x + from.y * to.y;
  return std::atan2(cross, dot) * 57.29578f;
}

constexpr const char* kHeldTooLong = "ПЕРЕДЕРЖАЛ!!!";
constexpr const char* kTooEarly = "СЛИШКОМ РАНО!!!";

}  // namespace

bool CheeseBoardExtra::Registered() { return kRegistered; }

void CheeseBoardExtra::Configure(const void* json) {
  namespace Check = Resources::Check;
  const auto& j = *static_cast<const nlohmann::json*>(json);
  // The window must start after the press and fit the trace.
  if (Check::Has(j, "minBufferSpace")) minBufferSpace = Check::Integer(j, "minBufferSpace", 0, kPerfectTick - 2);
  if (Check::Has(j, "maxBufferSpace")) maxBufferSpace = Check::Integer(j, "maxBufferSpace", 0, kPerfectTick);
}

void CheeseBoardExtra::AfterAllIngredientsWerePlaced(User::IInteractionEvents* _interactions, IExtraModeSolver* _solver) {
  StopListening();  // a mode left waiting on an earlier table
  solver_ = Watch(_solver);
  interaction_ = Watch(_interactions);
  board_ = HandleOf(board);
  tick_ = 0;
  if (User::IInteractionEvents* events = interaction_.get()) {
    events->TouchBegan().Subscribe(this, [this] { FingerIsDown(); });
    events->OnHold().Subscribe(this, [this] { OnHold(); });
    events->TouchEnded().Subscribe(this, [this] { FingerIsUp(); });
    listening_ = true;
  }
  bufferZoneMin_ = kPerfectTick - minBufferSpace;
  bufferZoneMax_ = kPerfectTick + maxBufferSpace;
  if (LineRenderer* trace = board_.get()) trace->SetPositionCount(kPerfectTick + 2 * maxBufferSpace);
  if (IExtraModeSolver* solver = solver_.get()) solver->Begin(this);
  // The solved-table handler locked input before starting the mode, but the slingshot
  // raises press and hold only while unlocked: give that lock back. The handler locks
  // again as it hears the result (success or failure), so the balance stays even.
  if (locker) locker->RequestUnlock();
}

void CheeseBoardExtra::FingerIsDown() {
  IExtraModeSolver* solver = solver_.get();
  if (!solver) return;
  tick_ = 0;
  startingDirection_ = solver->GetTableDirection();
  if (LineRenderer* trace = board_.get()) {
    trace->gameObject()->SetActive(true);
    trace->transform().SetPosition({0, -2.5f, 0});
    trace->SetPosition(0, trace->transform().position());
    for (int i = 1; i < trace->positionCount(); ++i) trace->SetPosition(i, {0, -2, 0});
  }
  tick_ = 1;
}

void CheeseBoardExtra::OnHold() {
  IExtraModeSolver* solver = solver_.get();
  if (!solver) return;
  ++tick_;
  LineRenderer* trace = board_.get();
  if (tick_ > bufferZoneMax_) {
    Debug::Log(Format("{0} :: {1}", tick_, bufferZoneMax_));
    RunEvents::Raise(RunEvents::Kind::CheeseBoardLost);
    StopListening();
    if (trace) trace->SetPositionCount(0);
    solver->ModeFailed(kHeldTooLong);  // the release that follows is not heard
    return;
  }
  if (trace && tick_ < trace->positionCount()) {
    // The trace follows the table's turning on a circle of radius 2, starting below it.
    const float angle = SignedAngle(startingDirection_, solver->GetTableDirection());
    const Vector2 point = solver->GetTableCenter() + Toolkit::MathExtensions::Rotate({0, -1}, angle) * 2;
    // The points still to come wait on the tip, so the line ends there and does not run
    // on to wherever they were left.
    for (int i = tick_; i < trace->positionCount(); ++i) trace->SetPosition(i, {point.x, point.y, 0});
  }
}

void CheeseBoardExtra::FingerIsUp() {
  StopListening();
  LineRenderer* trace = board_.get();
  if (trace) trace->SetPositionCount(0);
  Debug::Log(Format("Finger is up on tick :: {0}", tick_));
  Debug::Log(Format("Min :: {0} :: {1}", bufferZoneMin_, tick_ >= bufferZoneMin_));
  Debug::Log(Format("Max :: {0} :: {1}", bufferZoneMax_, bufferZoneMax_ >= tick_));
  const bool inWindow = tick_ >= bufferZoneMin_ && tick_ <= bufferZoneMax_;
  RunEvents::Raise(inWindow ? RunEvents::Kind::CheeseBoardWon : RunEvents::Kind::CheeseBoardLost);
  IExtraModeSolver* solver = solver_.get();
  if (!solver) return;
  if (tick_ < bufferZoneMin_ || tick_ > bufferZoneMax_) {
    solver->ModeFailed(tick_ > bufferZoneMax_ ? kHeldTooLong : kTooEarly);
    return;
  }
  // The handler resolves the level's extra mode again as it hears the success: with the
  // first pizza saying STANDARD it goes on to the standard transition. The level keeps its
  // cheese board for the next time it is played.
  if (Pizza) Pizza->SetExtras(PIZZA_EXTRAS::STANDARD);
  solver->ModeSolved();
  if (Pizza) Pizza->SetExtras(PIZZA_EXTRAS::CHEESE_BOARD);
  if (LineRenderer* live = board_.get()) live->gameObject()->SetActive(false);
}

void CheeseBoardExtra::StopListening() {
  if (!listening_) return;
  listening_ = false;
  if (User::IInteractionEvents* events = interaction_.get()) {
    events->TouchBegan().UnsubscribeAll(this);
    events->OnHold().UnsubscribeAll(this);
    events->TouchEnded().UnsubscribeAll(this);
  }
}

}  // namespace QV::LevelDesign
