#include "timing/common_routine_runner.h"

#include <cassert>

#include "platform/engine/time.h"

namespace QV::CommonRoutineRunner {

static Routine InterpolationRoutine(std::function<void(float)> select, float duration, std::function<void()> finalize) {
  float t = 0;
  while (t < 1) {
    select(t);
    // The increment uses the frame in which this step runs, the start frame included.
    t += Time::deltaTime() / duration;
    co_await NextFrame{};
  }
  if (!finalize) co_return;
  co_await NextFrame{};
  finalize();
}

RoutineHandle Detail::StartInterpolation(Component* mb, float duration, std::function<void(float)> select,
                                         std::function<void()> finalize) {
  assert(select && "interpolation needs a selector");
  if (!select) return {};
  // Nothing to animate: land on the end value at once (a negative duration too, which
  // would otherwise never reach it).
  if (!(duration > 0)) {
    select(1.0f);
    if (finalize) finalize();
    return {};
  }
  assert(mb && "interpolation needs a component to run on");
  if (!mb) return {};
  return mb->StartRoutine(InterpolationRoutine(std::move(select), duration, std::move(finalize)));
}

Routine WaitRoutine(float _waitTime, std::function<void()> _callback) {
  co_await Seconds(_waitTime);
  if (_callback) _callback();
}

RoutineHandle WaitOn(Component* _mb, float v, std::function<void()> _waitCallback) {
  assert(_mb && "WaitOn needs a component to run on");
  if (!_mb) return {};
  return _mb->StartRoutine(WaitRoutine(v, std::move(_waitCallback)));
}

}  // namespace QV::CommonRoutineRunner
