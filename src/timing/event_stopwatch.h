#pragma once
// The stopwatch the frame timer hands out. Dispose stops the routine that feeds it
// without firing; subscribers and the last value stay, so it can be rescheduled.
//
// Handler lists are immutable and replaced on every change, and a raise runs over the
// list it found when it began: a handler removed during a raise (by itself or another)
// is still called in that raise, one added during it is not.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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
  template <class Fn>
  class HandlerList {
   public:
    struct Entry { SubscriptionKey key; Fn fn; };
    using List = std::vector<Entry>;
    void Add(SubscriptionKey key, Fn fn) {
      auto next = std::make_shared<List>(*list_);
      next->push_back({key, std::move(fn)});
      list_ = std::move(next);
    }
    // Drops the latest registration under key.
    void Remove(SubscriptionKey key) {
      for (size_t i = list_->size(); i-- > 0;) {
        if ((*list_)[i].key != key) continue;
        auto next = std::make_shared<List>(*list_);
        next->erase(next->begin() + std::ptrdiff_t(i));
        list_ = std::move(next);
        return;
      }
    }
    std::shared_ptr<const List> snapshot() const { return list_; }

   private:
    std::shared_ptr<const List> list_ = std::make_shared<const List>();
  };

  // Main thread in practice; the lock only keeps the lists whole if another thread
  // subscribes. Recursive, since the immediate call of a new tick handler runs under
  // it and may subscribe or unsubscribe.
  mutable std::recursive_mutex mutex_;
  HandlerList<FireHandler> OnFire;
  HandlerList<TickHandler> onTick;  // starts with one do-nothing handler, so never empty
  TimeSpan lastTimeSpan_;
  std::function<void()> disposeAction;  // set by the timer; stops the feeding routine
};

}  // namespace QV
