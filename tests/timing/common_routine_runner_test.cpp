/*
 * Checks on which frames the interpolation and wait routines call back, using a fixed 60 fps
 * clock. A recording selector stores the frame and t of its calls, and a recording finalize stores
 * its frame and count, for comparison with the expected timing. Some tests start the routine
 * inside a frame, through StartInFrame and Host's Update; others start it between frames, where
 * the first selector call comes at once.
 */
#include "timing/common_routine_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/time.h"
#include "support/fixture.h"

namespace QV {
namespace {

using namespace CommonRoutineRunner;

// Runs a one-shot hook in its next update, to start routines inside a frame.
struct Host : Component {
  std::function<void()> onNextUpdate;
  void Update() override {
    if (auto f = std::move(onNextUpdate)) {
      // Cleared before f runs, so a hook that f installs survives for the next update.
      onNextUpdate = {};
      f();
    }
  }
};

struct Call { int64_t frame; float t; };

class CommonRoutineRunnerTest : public Testing::EngineTest {
 protected:
  // These initializers run after the EngineTest constructor, so the engine already exists; owner
  // must stay declared ahead of host, which is added to it.
  GameObject* owner = NewObject("owner");
  Host* host = owner->AddComponent<Host>();
  std::vector<Call> calls;
  // Stays -1 until finalize has run.
  int64_t finalizeFrame = -1;
  int finalizeCalls = 0;

  std::function<void(float, float, Host*)> selector() {
    return [this](float t, float, Host*) { calls.push_back({Time::frameCount(), t}); };
  }
  std::function<void()> finalize() {
    return [this] { ++finalizeCalls; finalizeFrame = Time::frameCount(); };
  }
  // Starts inside the next frame, as game code does; returns that frame's handle.
  RoutineHandle StartInFrame(std::function<RoutineHandle()> start, double dt = kFrame) {
    RoutineHandle h;
    // Capturing locals by reference works because Frame runs the hook before it returns.
    host->onNextUpdate = [&] { h = start(); };
    engine->Frame(dt);
    return h;
  }
};

TEST_F(CommonRoutineRunnerTest, OneSecondAt60FpsNeverPassesOneAndFinalizesAFrameLater) {
  RoutineHandle h = StartInFrame([&] { return InterpolateValueForComponentUsingSelector(host, 1.0f, host, 1.0f, selector(), finalize()); });
  // The frame count still names the frame that just ran, the one in which the routine started.
  const int64_t start = Time::frameCount();
  RunFrames(70);

  // Exact sixtieths would give 60 calls, with t from 0 to 59/60; the float sum may round
  // differently, so only a lower bound is asserted.
  ASSERT_GE(calls.size(), 59u);
  EXPECT_EQ(calls[0].frame, start);
  EXPECT_EQ(calls[0].t, 0.0f);
  for (size_t k = 1; k < calls.size(); ++k) {
    EXPECT_EQ(calls[k].frame, start + int64_t(k));  // once a frame
    EXPECT_NEAR(calls[k].t, float(k) / 60.0f, 1e-5f);
    EXPECT_GT(calls[k].t, calls[k - 1].t);
    EXPECT_LT(calls[k].t, 1.0f);
  }
  // The last call is the one whose step takes t to 1.
  EXPECT_GE(calls.back().t + (1.0f / 60.0f), 1.0f);
  // t reached 1 in the last selector's frame; the next frame sees it; the one after finalizes.
  EXPECT_EQ(finalizeCalls, 1);
  // With the last call at start + 59, frame start + 60 sees the 1 and start + 61 finalizes.
  EXPECT_EQ(finalizeFrame, calls.back().frame + 2);
  EXPECT_FALSE(h.running());
}

TEST_F(CommonRoutineRunnerTest, WithoutFinalizeEndsOnTheFrameThatSeesOne) {
  RoutineHandle h = StartInFrame([&] { return InterpolateValueForComponentUsingSelector(host, 1.0f, host, 0.1f, selector()); });
  while (calls.back().t + (1.0f / 60.0f) / 0.1f < 1.0f) engine->Frame(kFrame);
  // Each frame adds (1/60) / 0.1, about 0.167, so the six calls get t = 0 to about 0.833. The step
  // to 1 is already taken here, but the routine ends only when the next frame checks it.
  EXPECT_TRUE(h.running());
  engine->Frame(kFrame);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(calls.size(), 6u);
}

TEST_F(CommonRoutineRunnerTest, ZeroDurationCallsOnceWithOneThenFinalize) {
  std::vector<int> order;
  RoutineHandle h = InterpolateValueForComponentUsingSelector(
      host, 1.0f, host, 0.0f, [&](float t, float, Host*) { EXPECT_EQ(t, 1.0f); order.push_back(1); },
      [&] { order.push_back(2); });
  // Both callbacks ran inside the call itself, before any frame, so no routine is left for the
  // handle to hold.
  EXPECT_TRUE(h.empty());
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  RunFrames(5);
  EXPECT_EQ(order.size(), 2u);
}

TEST_F(CommonRoutineRunnerTest, StartFrameLongerThanTheDuration) {
  // t jumps from 0 past 1 in the start frame: no more selector calls, finalize a frame later.
  StartInFrame([&] { return InterpolateValueForComponentUsingSelector(host, 1.0f, host, 0.5f, selector(), finalize()); }, 2.0);
  // The 2 s frame adds 2.0 / 0.5 = 4 to t, so frame start + 1 sees the end and start + 2
  // finalizes.
  const int64_t start = Time::frameCount();
  RunFrames(5);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].t, 0.0f);
  EXPECT_EQ(finalizeFrame, start + 2);
}

TEST_F(CommonRoutineRunnerTest, AValueComponentIsCopiedWhenTheCallIsMade) {
  struct ColorSet { float alpha; };
  ColorSet colors{0.5f};
  std::vector<float> seen;
  InterpolateValueForComponentUsingSelector(host, 1.0f, colors, 0.1f, [&](float t, float to, ColorSet c) {
    seen.push_back(c.alpha);
    c.alpha = to * t;  // lost: the selector writes into its own copy
  });
  colors.alpha = 9.0f;  // the routine holds its own copy
  RunFrames(10);
  ASSERT_GE(seen.size(), 2u);
  // Neither the 9.0 written outside nor the selector's own writes reach the routine's copy.
  for (float a : seen) EXPECT_EQ(a, 0.5f);
}

TEST_F(CommonRoutineRunnerTest, FormsPassTheirValues) {
  struct Seen { float t; int from, to; Host* c; };
  std::vector<Seen> seen;
  Host* finalized = nullptr;
  InterpolateValueForComponentUsingSelector(host, 10, 20, host, 0.05f,
                                            [&](float t, int from, int to, Host* c) { seen.push_back({t, from, to, c}); });
  // This form takes only an end value, and its finalize receives the component.
  InterpolateValueForComponentUsingSelector(host, 3, host, 0.05f, [](float, int, Host*) {},
                                            [&](Host* c) { finalized = c; });
  RunFrames(6);
  ASSERT_GE(seen.size(), 2u);
  for (auto& s : seen) {
    EXPECT_EQ(s.from, 10);
    EXPECT_EQ(s.to, 20);
    EXPECT_EQ(s.c, host);
  }
  EXPECT_EQ(finalized, host);
}

TEST_F(CommonRoutineRunnerTest, StoppedOrDeactivatedMidwayMakesNoFurtherCalls) {
  for (bool deactivate : {false, true}) {
    SCOPED_TRACE(deactivate ? "owner deactivated" : "handle stopped");
    // Both passes share the fixture, so the records of the first must be emptied.
    calls.clear();
    finalizeCalls = 0;
    RoutineHandle h = InterpolateValueForComponentUsingSelector(host, 1.0f, host, 1.0f, selector(), finalize());
    RunFrames(5);
    if (deactivate) owner->SetActive(false);
    else h.Stop();
    RunFrames(100);
    owner->SetActive(true);
    RunFrames(100);
    // One call at the start plus one in each of five frames makes six; reactivating the owner
    // doesn't resume the routine.
    EXPECT_EQ(calls.size(), 6u);
    EXPECT_EQ(finalizeCalls, 0);
    EXPECT_FALSE(h.running());
  }
}

TEST_F(CommonRoutineRunnerTest, WaitOnCallsOnceWhenTheTimeHasPassed) {
  struct Case { float seconds; int frames; };
  for (Case c : {Case{1.0f, 60}, Case{0.25f, 15}, Case{0.0f, 1}}) {
    SCOPED_TRACE(c.seconds);
    int called = 0;
    WaitOn(host, c.seconds, [&] { ++called; });
    // For 1 s this runs 59 frames without a call, and the 60th makes it. For 0 s it runs none,
    // which shows that WaitOn doesn't call back immediately but in the next frame.
    RunFrames(c.frames - 1);
    EXPECT_EQ(called, 0);
    RunFrames(1);
    EXPECT_EQ(called, 1);
    RunFrames(70);
    EXPECT_EQ(called, 1);
  }
  int called = 0;
  RoutineHandle h = WaitOn(host, 0.5f, [&] { ++called; });
  // Ten frames are well short of the 30 that 0.5 s takes, so the stop comes while the wait is
  // pending.
  RunFrames(10);
  h.Stop();
  RunFrames(60);
  EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace QV
