/*
 * Exercises EventStopwatch by hand, with no timer or frames behind it. Subscribers register under
 * an address used as key, and Tick, Fire or Dispose then drives the handlers. A tick subscription
 * also calls its handler at once with the last value, so the tick test clears its log before the
 * raises it checks.
 */
#include "timing/event_stopwatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QV {
namespace {

TEST(EventStopwatchTest, UnsubscribeRemovesTheLatestAndARaiseKeepsItsList) {
  EventStopwatch sw;
  std::vector<std::string> log;
  int a = 0, b = 0, c = 0;
  auto rec = [&](std::string name) { return [&log, name](TimeSpan ts) { log.push_back(name + std::to_string(ts.Ticks())); }; };
  sw.SubscribeOnTick(&a, rec("a1:"));
  sw.SubscribeOnTick(&a, rec("a2:"));
  sw.SubscribeOnTick(&b, [&](TimeSpan ts) {
    log.push_back(std::string("b:").append(std::to_string(ts.Ticks())));
    // The call made at subscription arrives with zero, so the list changes below wait for the
    // raise of 5.
    if (ts.Ticks() != 5) return;
    sw.UnsubscribeOnTick(&b);  // itself ...
    sw.UnsubscribeOnTick(&c);  // ... and one later in the list: both still run in this raise
    sw.SubscribeOnTick(&b, rec("new:"));  // called at once, not again in this raise
  });
  sw.SubscribeOnTick(&c, rec("c:"));
  sw.UnsubscribeOnTick(&a);  // drops a2
  sw.UnsubscribeOnTick(&sw);  // never registered: no change
  log.clear();

  sw.Tick(TimeSpan::FromTicks(5));
  EXPECT_EQ(log, (std::vector<std::string>{"a1:5", "b:5", "new:5", "c:5"}));
  log.clear();
  sw.Tick(TimeSpan::FromTicks(6));
  // The changes made during the first raise show here: b's old handler and c are gone, a1 and the
  // new handler remain.
  EXPECT_EQ(log, (std::vector<std::string>{"a1:6", "new:6"}));
  EXPECT_EQ(sw.lastTimeSpan(), TimeSpan::FromTicks(6));
}

TEST(EventStopwatchTest, FireCallsSubscribersInOrderWithItself) {
  EventStopwatch sw;
  sw.Fire();  // no subscribers: nothing
  std::vector<int> order;
  int a = 0, b = 0;
  sw.SubscribeOnFire(&a, [&](IStopwachObservable& s) { EXPECT_EQ(&s, &sw); order.push_back(1); });
  sw.SubscribeOnFire(&b, [&](IStopwachObservable&) { order.push_back(2); });
  sw.SubscribeOnFire(&a, [&](IStopwachObservable&) { order.push_back(3); });
  // Takes away the handler that pushes 3, the later of the two under this key.
  sw.UnsubscribeOnFire(&a);
  sw.Fire();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(EventStopwatchTest, DisposeRunsTheLatestHandler) {
  EventStopwatch sw;
  int first = 0, second = 0;
  sw.Handler([&] { ++first; });
  // Replaces the action above instead of joining it, so first stays 0.
  sw.Handler([&] { ++second; });
  sw.Dispose();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace QV
