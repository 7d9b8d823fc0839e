/*
 * Relays tick and fire events to subscribers and remembers the latest tick value. Tick and Fire
 * take a snapshot of the handler list under the lock and call the handlers after releasing it, so
 * a slow handler does not block other threads. Disposal is delegated to the action set through
 * Handler.
 */
#include "timing/event_stopwatch.h"

#include <cassert>

#include "platform/core/log.h"

namespace QV {

// The key of the do-nothing tick handler: no subscriber can own it.
static const char kIdleTickKey = 0;

EventStopwatch::EventStopwatch() {
  onTick.Add(&kIdleTickKey, [](TimeSpan) {});
}

void EventStopwatch::SubscribeOnFire(SubscriptionKey key, FireHandler h) {
  assert(h && "a fire handler is required");
  if (!h) return;
  std::lock_guard lock(mutex_);
  OnFire.Add(key, std::move(h));
}

void EventStopwatch::UnsubscribeOnFire(SubscriptionKey key) {
  std::lock_guard lock(mutex_);
  OnFire.Remove(key);
}

void EventStopwatch::SubscribeOnTick(SubscriptionKey key, TickHandler h) {
  assert(h && "a tick handler is required");
  if (!h) return;
  std::lock_guard lock(mutex_);
  // Copied rather than moved, because h is still called on the next line to give the newcomer the
  // current value.
  onTick.Add(key, h);
  h(lastTimeSpan_);
}

void EventStopwatch::UnsubscribeOnTick(SubscriptionKey key) {
  std::lock_guard lock(mutex_);
  onTick.Remove(key);
}

void EventStopwatch::Tick(TimeSpan ts) {
  std::shared_ptr<const HandlerList<TickHandler>::List> list;
  {
    std::lock_guard lock(mutex_);
    // Stored before the handlers run, so one that subscribes another during this tick passes it
    // the new value.
    lastTimeSpan_ = ts;
    list = onTick.snapshot();
  }
  for (auto& e : *list) e.fn(ts);
}

void EventStopwatch::Fire() {
  std::shared_ptr<const HandlerList<FireHandler>::List> list;
  {
    std::lock_guard lock(mutex_);
    list = OnFire.snapshot();
  }
  for (auto& e : *list) e.fn(*this);
}

void EventStopwatch::Handler(std::function<void()> dispose) {
  std::lock_guard lock(mutex_);
  disposeAction = std::move(dispose);
}

void EventStopwatch::Dispose() {
  std::function<void()> action;
  {
    std::lock_guard lock(mutex_);
    // Copied, not cleared, so a second Dispose runs the action again. Running it outside the lock
    // lets it call back from any thread without a deadlock.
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
