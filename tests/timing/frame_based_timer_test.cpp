/*
 * Drives FrameBasedTimer through an engine stepped frame by frame, first with plain countdowns
 * that report seconds left, then with observable stopwatches that report a TimeSpan. Each frame
 * step counts in whole milliseconds, 17 at 60 fps, and the expected values are worked out from
 * that. Ticks begin in the frame after scheduling and end with the first value at or below zero,
 * followed in that same frame by done or fire. Stopping or disposing cuts this off, even from
 * inside the last tick.
 */
#include "timing/frame_based_timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/time.h"
#include "support/fixture.h"

namespace QV {
namespace {

// What a countdown delivered, and in which frame.
struct Countdown {
  std::vector<double> ticks;
  std::vector<int64_t> tickFrames;
  int doneCalls = 0;
  // The number of ticks already delivered when done ran. When it equals the final count, the last
  // tick came before done.
  size_t ticksBeforeDone = 0;
  int64_t doneFrame = -1;

  // Both callbacks capture this, so the Countdown must stay where it is, and alive, until its
  // routine has ended or been stopped.
  std::function<void()> done() {
    return [this] { ++doneCalls; ticksBeforeDone = ticks.size(); doneFrame = Time::frameCount(); };
  }
  std::function<void(double)> tick() {
    return [this](double s) { ticks.push_back(s); tickFrames.push_back(Time::frameCount()); };
  }
};

// "a33" for handler a seeing 33 ms.
std::string Named(std::string name, TimeSpan ts) {
  // Integer division drops any part of a millisecond, so -10,000 ticks gives -1 and the entry
  // "a-1".
  name += std::to_string(ts.Ticks() / TimeSpan::TicksPerMillisecond);
  return name;
}

class FrameBasedTimerTest : public Testing::EngineTest {
 protected:
  FrameBasedTimer* timer = NewObject("timer")->AddComponent<FrameBasedTimer>();
};

TEST_F(FrameBasedTimerTest, TenSecondsAt60FpsEndsAfter589Frames) {
  Countdown c;
  timer->Schedule(10, c.done(), c.tick());
  EXPECT_TRUE(c.ticks.empty());

  // 588 frames take 588 * 17 = 9996 ms and leave 4 ms, so the countdown is still running. The next
  // frame takes it to -13 ms and ends it.
  RunFrames(588);
  ASSERT_EQ(c.ticks.size(), 588u);
  EXPECT_EQ(c.doneCalls, 0);
  // The expected value is computed in whole milliseconds and divided once, so no rounding error
  // builds up over the frames.
  for (size_t k = 0; k < c.ticks.size(); ++k)  // 17 ms a frame: 9.983, 9.966, ...
    ASSERT_DOUBLE_EQ(c.ticks[k], double(10000 - 17 * int(k + 1)) / 1000.0) << k;

  RunFrames(1);
  ASSERT_EQ(c.ticks.size(), 589u);
  EXPECT_DOUBLE_EQ(c.ticks.back(), -0.013);
  EXPECT_EQ(c.doneCalls, 1);
  EXPECT_EQ(c.ticksBeforeDone, 589u);

  RunFrames(10);
  EXPECT_EQ(c.ticks.size(), 589u);
  EXPECT_EQ(c.doneCalls, 1);
}

TEST_F(FrameBasedTimerTest, LastTickIsNotAboveZeroAndDoneFollowsInTheSameFrame) {
  struct Case {
    const char* name;
    float duration;
    std::vector<double> frames;
    std::vector<double> ticks;
  };
  // In the hitch case 100 ms goes 83, 66 and then, less 500, -434. In the last case each 62.5 ms
  // step counts as 62, so 125 goes 63, 1, -61; steps of 63 would have ended it on the second
  // frame.
  const Case cases[] = {
      {"zero", 0.0f, {kFrame}, {-0.017}},
      {"negative", -0.5f, {kFrame}, {-0.517}},
      {"hitch longer than the rest", 0.1f, {kFrame, kFrame, 0.5}, {0.083, 0.066, -0.434}},
      {"half-millisecond frame steps round to even", 0.125f, {0.0625, 0.0625, 0.0625}, {0.063, 0.001, -0.061}},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.name);
    Countdown c;
    timer->Schedule(cs.duration, c.done(), c.tick());
    EXPECT_TRUE(c.ticks.empty());  // nothing in the calling frame
    for (double dt : cs.frames) engine->Frame(dt);
    ASSERT_EQ(c.ticks.size(), cs.ticks.size());
    for (size_t k = 0; k < c.ticks.size(); ++k) EXPECT_DOUBLE_EQ(c.ticks[k], cs.ticks[k]) << k;
    EXPECT_EQ(c.doneCalls, 1);
    EXPECT_EQ(c.ticksBeforeDone, cs.ticks.size());
    EXPECT_EQ(c.doneFrame, c.tickFrames.back());
    // Extra frames show that the routine has really ended and repeats neither callback.
    RunFrames(3);
    EXPECT_EQ(c.ticks.size(), cs.ticks.size());
    EXPECT_EQ(c.doneCalls, 1);
  }
}

TEST_F(FrameBasedTimerTest, MissingCallbacksAreSkipped) {
  Countdown doneOnly, tickOnly;
  timer->Schedule(0.05f, doneOnly.done());  // 50 ms: ends on the third frame
  // An empty done with a tick given, the reverse of the call above.
  RoutineHandle h = timer->Schedule(0.05f, {}, tickOnly.tick());
  RunFrames(2);
  EXPECT_EQ(doneOnly.doneCalls, 0);
  RunFrames(1);
  EXPECT_EQ(doneOnly.doneCalls, 1);
  EXPECT_EQ(tickOnly.ticks.size(), 3u);
  // The handle reports the end by itself, without a Stop.
  EXPECT_FALSE(h.running());
}

TEST_F(FrameBasedTimerTest, StoppedHandleMakesNoFurtherCalls) {
  Countdown c;
  RoutineHandle h = timer->Schedule(0.1f, c.done(), c.tick());
  RunFrames(2);
  h.Stop();
  EXPECT_FALSE(h.running());
  RunFrames(10);
  EXPECT_EQ(c.ticks.size(), 2u);
  EXPECT_EQ(c.doneCalls, 0);
  h.Stop();  // stopping again does nothing
}

TEST_F(FrameBasedTimerTest, StoppedFromInsideItsOwnTick) {
  // 0.1 s gives six ticks; stopping in the sixth must also keep done from running.
  for (size_t stopAt : {3u, 6u}) {
    SCOPED_TRACE(stopAt);
    Countdown c;
    RoutineHandle h;
    auto record = c.tick();
    // The lambda refers to h, which is assigned only when Schedule returns. That works because no
    // tick is made in the calling frame.
    h = timer->Schedule(0.1f, c.done(), [&](double s) {
      record(s);
      if (c.ticks.size() == stopAt) h.Stop();
    });
    RunFrames(10);
    // Six ticks of 17 ms take 102 ms, so the sixth leaves -2 and would be followed by done if the
    // routine had not been stopped.
    EXPECT_EQ(c.ticks.size(), stopAt);
    EXPECT_EQ(c.doneCalls, 0);
  }
}

// ---- observable stopwatches ----

TEST_F(FrameBasedTimerTest, StopwatchTicksEveryFrameFiresOnceThenIdles) {
  std::vector<std::string> log;
  auto sw = timer->CreateObservableStopwatch(TimeSpan::FromMilliseconds(50));
  int a = 0, b = 0, late = 0;
  // Subscribing before the first tick gets zero at once.
  sw->SubscribeOnTick(&a, [&](TimeSpan ts) { log.push_back(Named("a", ts)); });
  sw->SubscribeOnTick(&b, [&](TimeSpan ts) { log.push_back(Named("b", ts)); });
  sw->SubscribeOnFire(&a, [&](IStopwachObservable& fired) {
    EXPECT_EQ(&fired, sw.get());
    log.push_back("fire");
  });
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0"}));

  RunFrames(5);
  // Each value goes to a and then b, and fire waits until both have heard the last one. The 50 ms
  // run out in the third frame, so the fourth and fifth add nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a33", "b33", "a16", "b16", "a-1", "b-1", "fire"}));

  // After the fire: the last value at once, then nothing until a reschedule.
  log.clear();
  sw->SubscribeOnTick(&late, [&](TimeSpan ts) { log.push_back(Named("late", ts)); });
  RunFrames(5);
  EXPECT_EQ(log, (std::vector<std::string>{"late-1"}));
}

TEST_F(FrameBasedTimerTest, DisposeStopsWithoutFireAndRescheduleResumes) {
  std::vector<int64_t> ticks;
  int fires = 0, key = 0;
  auto sw = timer->CreateObservableStopwatch(TimeSpan::FromMilliseconds(100));
  // A millisecond is 10,000 ticks, so the recorded numbers are milliseconds.
  sw->SubscribeOnTick(&key, [&](TimeSpan ts) { ticks.push_back(ts.Ticks() / 10'000); });
  sw->SubscribeOnFire(&key, [&](IStopwachObservable&) { ++fires; });
  RunFrames(2);
  sw->Dispose();
  RunFrames(10);
  EXPECT_EQ(ticks, (std::vector<int64_t>{0, 83, 66}));
  EXPECT_EQ(fires, 0);

  // The last value survives the dispose.
  int other = 0;
  int64_t seen = 0;
  sw->SubscribeOnTick(&other, [&](TimeSpan ts) { seen = ts.Ticks() / 10'000; });
  EXPECT_EQ(seen, 66);

  // Subscriptions outlive the dispose, so both handlers hear the new period: 40 - 17 = 23, then 6,
  // then -11.
  timer->RescheduleObservableStopwatch(sw, TimeSpan::FromMilliseconds(40));
  RunFrames(5);
  EXPECT_EQ(ticks, (std::vector<int64_t>{0, 83, 66, 23, 6, -11}));
  EXPECT_EQ(seen, -11);
  EXPECT_EQ(fires, 1);

  // The reschedule's dispose action replaced the first one and stops the new routine.
  timer->RescheduleObservableStopwatch(sw, TimeSpan::FromMilliseconds(40));
  // One frame brings 23 ms. Had the dispose below missed the new routine, 6 and -11 would follow,
  // and a second fire.
  RunFrames(1);
  sw->Dispose();
  RunFrames(5);
  EXPECT_EQ(ticks.back(), 23);
  EXPECT_EQ(fires, 1);
}

TEST_F(FrameBasedTimerTest, DisposeFromTheLastTickKeepsFireFromRunning) {
  int fires = 0, ticks = 0, key = 0;
  auto sw = timer->CreateObservableStopwatch(TimeSpan::FromMilliseconds(20));
  sw->SubscribeOnTick(&key, [&](TimeSpan ts) {
    ++ticks;
    // The comparison is strict, so the zero delivered at subscription does not dispose the
    // stopwatch before it has started.
    if (ts < TimeSpan::Zero()) sw->Dispose();  // the second frame's -14 ms
  });
  sw->SubscribeOnFire(&key, [&](IStopwachObservable&) { ++fires; });
  RunFrames(5);
  EXPECT_EQ(ticks, 3);  // the one at subscription, then two frames
  EXPECT_EQ(fires, 0);
}

TEST_F(FrameBasedTimerTest, RescheduleFromTheFireHandlerStartsTheNextPeriod) {
  std::vector<int64_t> ticks;
  int fires = 0, key = 0;
  auto sw = timer->CreateObservableStopwatch(TimeSpan::FromMilliseconds(20));
  sw->SubscribeOnTick(&key, [&](TimeSpan ts) { ticks.push_back(ts.Ticks() / 10'000); });
  sw->SubscribeOnFire(&key, [&](IStopwachObservable&) {
    // Rescheduling on the first fire alone lets the test end. The new period starts in the
    // following frame: 3 and -14, fire, then 13 and -4, fire.
    if (++fires == 1) timer->RescheduleObservableStopwatch(sw, TimeSpan::FromMilliseconds(30));
  });
  RunFrames(6);
  EXPECT_EQ(ticks, (std::vector<int64_t>{0, 3, -14, 13, -4}));
  EXPECT_EQ(fires, 2);
}

}  // namespace
}  // namespace QV
