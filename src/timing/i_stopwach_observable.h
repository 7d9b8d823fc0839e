#pragma once
// A countdown that publishes the time left every frame and fires once at the end.
// Handlers are registered under a key (usually the subscriber's `this`).
#include <functional>

#include "platform/core/disposable.h"
#include "platform/core/event.h"
#include "timing/time_span.h"

namespace QV {

class IStopwachObservable : public IDisposable {
 public:
  using FireHandler = std::function<void(IStopwachObservable&)>;
  using TickHandler = std::function<void(TimeSpan)>;

  // h is called with this stopwatch when it fires.
  virtual void SubscribeOnFire(SubscriptionKey key, FireHandler h) = 0;
  // Removes the latest registration under key; an unknown key changes nothing.
  virtual void UnsubscribeOnFire(SubscriptionKey key) = 0;
  // h receives the time left after every frame, and once at once with the latest value.
  virtual void SubscribeOnTick(SubscriptionKey key, TickHandler h) = 0;
  virtual void UnsubscribeOnTick(SubscriptionKey key) = 0;
  // Records and publishes one step. For the routine that feeds the stopwatch only.
  virtual void Tick(TimeSpan ts) = 0;
  // Publishes the end. For the routine that feeds the stopwatch only.
  virtual void Fire() = 0;
  // Replaces what Dispose runs (stopping the feeding routine). For the timer only.
  virtual void Handler(std::function<void()> dispose) = 0;
};

}  // namespace QV
