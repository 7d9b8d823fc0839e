#pragma once
// The game's one countdown service, a component on an app-wide object. Countdowns
// step once per frame, after the update step, by the frame's elapsed time rounded to
// whole milliseconds, so they run exactly as fast as the frames and stop when they stop.
#include <functional>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "timing/i_stopwach_observable.h"
#include "timing/time_span.h"

namespace QV {

class FrameBasedTimer : public Component {
 public:
  // Counts _duration seconds down. From the next frame on, every frame subtracts its
  // elapsed time and calls _onTick with the seconds left; once that is not above 0,
  // _onDone follows in the same frame and the countdown ends. Either callback may be
  // empty. Stopping the handle ends it with no further call.
  RoutineHandle Schedule(float _duration, std::function<void()> _onDone = {},
                         std::function<void(double)> _onTick = {});

  // A new stopwatch already counting _span down; its first tick comes next frame.
  std::shared_ptr<IStopwachObservable> CreateObservableStopwatch(TimeSpan _span);

  // Makes _sw count _span down anew, keeping its subscribers and last value. Does not
  // stop a routine still feeding _sw: reschedule only a fired or disposed stopwatch.
  void RescheduleObservableStopwatch(const std::shared_ptr<IStopwachObservable>& _sw, TimeSpan _span);

 private:
  struct Self;
  static Routine timerRoutine(float duration, std::function<void()> onDone, std::function<void(double)> onTick,
                              std::shared_ptr<Self> self);
  static Routine stopwatchRoutine(TimeSpan remaining, std::function<void(TimeSpan)> onTick,
                                  std::function<void()> onFire, std::shared_ptr<Self> self);
  RoutineHandle StartWithSelf(Routine r, const std::shared_ptr<Self>& self);
  RoutineHandle StartStopwatch(const std::shared_ptr<IStopwachObservable>& sw, TimeSpan span);
};

}  // namespace QV
