#include "timing/event_stopwatch.h"

#include <cassert>

#include "platform/core/log.h"

namespace QV {

// The key of the do-nothing tick handler: no subscriber can own it.
static const char kIdleTickKey = 0;

EventStopwatch::EventStopwatch() {
  onTick.Subscribe(&kIdleTickKey, [](TimeSpan) {});
}

void EventStopwatch::SubscribeOnFire(SubscriptionKey key, FireHandler h) {
  assert(h && "a fire handler is required");
  if (!h) return;
  std::lock_guard lock(mutex_);
  OnFire.Subscribe(key, std::move(h));
}

void EventStopwatch::UnsubscribeOnFire(SubscriptionKey key) {
  std::lock_guard lock(mutex_);
  OnFire.Unsubscribe(key);
}

void EventStopwatch::SubscribeOnTick(SubscriptionKey key, TickHandler h) {
  assert(h && "a tick handler is required");
  if (!h) return;
  std::lock_guard lock(mutex_);
  onTick.Subscribe(key, h);
  h(lastTimeSpan_);
}

void EventStopwatch::UnsubscribeOnTick(SubscriptionKey key) {
  std::lock_guard lock(mutex_);
  onTick.Unsubscribe(key);
}

void EventStopwatch::Tick(TimeSpan ts) {
  Event<TimeSpan> snapshot;
  {
    std::lock_guard lock(mutex_);
    lastTimeSpan_ = ts;
    snapshot = onTick;
  }
  snapshot.Raise(ts);
}

void EventStopwatch::Fire() {
  Event<IStopwachObservable&> snapshot;
  {
    std::lock_guard lock(mutex_);
    snapshot = OnFire;
  }
  snapshot.Raise(*this);
}

void EventStopwatch::Handler(std::function<void()> dispose) {
  std::lock_guard lock(mutex_);
  disposeAction = std::move(dispose);
}

void EventStopwatch::Dispose() {
  std::function<void()> action;
  {
    std::lock_guard lock(mutex_);
    action = disposeAction;
  }
  assert(action && "every stopwatch the timer hands out has a dispose action");
  if (!action) {
    Debug::LogError("EventStopwatch :: disposed without a dispose action");
    return;
  }
  action();
}

TimeSpan EventStopwatch::lastTimeSpan() const {
  std::lock_guard lock(mutex_);
  return lastTimeSpan_;
}

}  // namespace QV
