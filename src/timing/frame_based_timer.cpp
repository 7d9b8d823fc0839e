#include "timing/frame_based_timer.h"

#include <cassert>

#include "platform/engine/time.h"
#include "timing/event_stopwatch.h"

namespace QV {

// A routine's view of its own handle. A callback may stop the routine that calls it
// (a tick handler stopping the countdown, or disposing the stopwatch); the engine then
// ends it at its next wait, so the routine must look before making its next call.
struct FrameBasedTimer::Self {
  RoutineHandle handle;
  bool started = false;  // the handle is known once the first step has returned
  bool stopped() const { return started && !handle.running(); }
};

static TimeSpan FrameStep() { return TimeSpan::FromSeconds(Time::deltaTime()); }

Routine FrameBasedTimer::timerRoutine(float duration, std::function<void()> onDone,
                                      std::function<void(double)> onTick, std::shared_ptr<Self> self) {
  TimeSpan remaining = TimeSpan::FromSeconds(duration);
  while (true) {
    co_await NextFrame{};
    remaining -= FrameStep();
    if (onTick) {
      onTick(remaining.TotalSeconds());
      if (self->stopped()) co_return;
    }
    if (remaining.TotalSeconds() <= 0) {
      if (onDone) onDone();
      co_return;
    }
  }
}

Routine FrameBasedTimer::stopwatchRoutine(TimeSpan remaining, std::function<void(TimeSpan)> onTick,
                                          std::function<void()> onFire, std::shared_ptr<Self> self) {
  while (true) {
    co_await NextFrame{};
    remaining -= FrameStep();
    onTick(remaining);
    if (self->stopped()) co_return;
    if (remaining.TotalSeconds() <= 0) {
      onFire();
      co_return;
    }
  }
}

RoutineHandle FrameBasedTimer::Schedule(float _duration, std::function<void()> _onDone,
                                        std::function<void(double)> _onTick) {
  auto self = std::make_shared<Self>();
  return StartWithSelf(timerRoutine(_duration, std::move(_onDone), std::move(_onTick), self), self);
}

RoutineHandle FrameBasedTimer::StartStopwatch(const std::shared_ptr<IStopwachObservable>& sw, TimeSpan span) {
  auto self = std::make_shared<Self>();
  // The routine keeps the stopwatch alive while it feeds it.
  return StartWithSelf(stopwatchRoutine(span, [sw](TimeSpan ts) { sw->Tick(ts); }, [sw] { sw->Fire(); }, self),
                       self);
}

std::shared_ptr<IStopwachObservable> FrameBasedTimer::CreateObservableStopwatch(TimeSpan _span) {
  auto sw = std::make_shared<EventStopwatch>();
  RescheduleObservableStopwatch(sw, _span);
  return sw;
}

void FrameBasedTimer::RescheduleObservableStopwatch(const std::shared_ptr<IStopwachObservable>& _sw,
                                                    TimeSpan _span) {
  assert(_sw && "RescheduleObservableStopwatch needs a stopwatch");
  if (!_sw) return;
  RoutineHandle feed = StartStopwatch(_sw, _span);
  _sw->Handler([feed]() mutable { feed.Stop(); });
}

RoutineHandle FrameBasedTimer::StartWithSelf(Routine r, const std::shared_ptr<Self>& self) {
  self->handle = StartRoutine(std::move(r));
  self->started = true;
  return self->handle;
}

}  // namespace QV
