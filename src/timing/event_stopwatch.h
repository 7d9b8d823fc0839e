#pragma once
// The stopwatch the frame timer hands out. Dispose stops the routine that feeds it
// without firing; subscribers and the last value stay, so it can be rescheduled.
#include <functional>
#include <mutex>

#include "platform/core/event.h"
#include "timing/i_stopwach_observable.h"

namespace QV {

class EventStopwatch : public IStopwachObservable {
 public:
  EventStopwatch();
  EventStopwatch(const EventStopwatch&) = delete;
  EventStopwatch& operator=(const EventStopwatch&) = delete;

  void SubscribeOnFire(SubscriptionKey key, FireHandler h) override;
  void UnsubscribeOnFire(SubscriptionKey key) override;
  void SubscribeOnTick(SubscriptionKey key, TickHandler h) override;
  void UnsubscribeOnTick(SubscriptionKey key) override;
  void Tick(TimeSpan ts) override;
  void Fire() override;
  void Handler(std::function<void()> dispose) override;
  void Dispose() override;

  // The value of the latest Tick; zero before the first.
  TimeSpan lastTimeSpan() const;

 private:
  // Main thread in practice; the lock only keeps the lists whole if another thread
  // subscribes. Raises run on a copy taken under the lock, outside it. Recursive, since
  // the immediate call of a new tick handler runs under it and may subscribe again.
  mutable std::recursive_mutex mutex_;
  Event<IStopwachObservable&> OnFire;
  Event<TimeSpan> onTick;  // starts with one do-nothing handler, so never empty
  TimeSpan lastTimeSpan_;
  std::function<void()> disposeAction;  // set by the timer; stops the feeding routine
};

}  // namespace QV
