/*
 * Checks coroutine routines started on a component and resumed by the engine's frames.
 * StartRoutine runs the body up to its first wait at once; afterwards RunFrames resumes it when
 * the awaited frame, time, condition or nested routine is due. The routines write frame numbers or
 * text into the test's locals, and a Tracker counts the coroutine frames still alive. Stopping,
 * deactivating the owner or destroying it ends a routine and frees those frames.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "support/fixture.h"

namespace QV {
namespace {

using Routines = Testing::EngineTest;

// Has no end of its own and runs until its handle or owner stops it.
Routine Count(std::vector<int64_t>* frames) {
  while (true) {
    frames->push_back(Time::frameCount());
    co_await NextFrame{};
  }
}

TEST_F(Routines, FirstStepRunsAtOnceThenOncePerFrame) {
  auto* c = NewObject()->AddComponent<Component>();
  std::vector<int64_t> frames;
  RunFrames(1);
  RoutineHandle h = c->StartRoutine(Count(&frames));
  EXPECT_EQ(frames, (std::vector<int64_t>{1}));
  RunFrames(3);
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3, 4}));
  h.Stop();
  EXPECT_FALSE(h.running());
  RunFrames(2);
  EXPECT_EQ(frames.size(), 4u);
  h.Stop();  // stopping twice does nothing
}

Routine Timed(std::vector<int64_t>* frames, double s) {
  co_await Seconds(s);
  frames->push_back(Time::frameCount());
  bool flag = false;
  // The condition holds from frame 70 on, so the routine ends there although the test runs to
  // frame 81.
  co_await Until([&] { return Time::frameCount() >= 70; });
  frames->push_back(Time::frameCount());
  (void)flag;
}

TEST_F(Routines, TimedWaitResumesOnFirstFrameWhenTimeHasPassed) {
  auto* c = NewObject()->AddComponent<Component>();
  std::vector<int64_t> frames;
  RunFrames(1);
  RoutineHandle h = c->StartRoutine(Timed(&frames, 1.0));
  // Started on frame 1, the wait of one second covers 60 frames of 1/60 s. These 59 end at frame
  // 60, and the next one resumes it at 61.
  RunFrames(59);
  EXPECT_TRUE(frames.empty());
  RunFrames(1);
  EXPECT_EQ(frames, (std::vector<int64_t>{61}));
  RunFrames(20);
  EXPECT_EQ(frames, (std::vector<int64_t>{61, 70}));
  EXPECT_FALSE(h.running());
  EXPECT_EQ(engine->routineCount(), 0u);
}

// Lives as a local inside a coroutine, so its destructor shows when that coroutine's frame is
// destroyed, also when the body was cut short.
struct Tracker {
  int* alive;
  explicit Tracker(int* a) : alive(a) { ++*alive; }
  ~Tracker() { --*alive; }
};

Routine Inner(std::vector<std::string>* log, int* alive) {
  Tracker t(alive);
  log->push_back("inner start");
  co_await NextFrame{};
  log->push_back("inner end");
}

Routine Outer(std::vector<std::string>* log, int* alive) {
  Tracker t(alive);
  log->push_back("outer start");
  // Inner starts within this same step, and Outer continues in the very frame in which Inner
  // finishes.
  co_await Inner(log, alive);
  log->push_back("outer after");
  co_await NextFrame{};
  log->push_back("outer end");
}

TEST_F(Routines, NestedRoutinesRunInPlace) {
  auto* c = NewObject()->AddComponent<Component>();
  std::vector<std::string> log;
  int alive = 0;
  c->StartRoutine(Outer(&log, &alive));
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
  RunFrames(1);
  EXPECT_EQ(log.back(), "outer after");
  RunFrames(1);
  EXPECT_EQ(log.back(), "outer end");
  EXPECT_EQ(alive, 0);
}

TEST_F(Routines, EndWithOwnerAndFreeTheirFrames) {
  std::vector<std::string> log;
  int alive = 0;
  GameObject* go = NewObject();
  auto* c = go->AddComponent<Component>();
  RoutineHandle h = c->StartRoutine(Outer(&log, &alive));
  EXPECT_EQ(alive, 2);
  go->SetActive(false);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(alive, 0) << "stopping destroys the frames, nested ones too";
  go->SetActive(true);
  RunFrames(2);
  // Reactivating the owner does not revive the routine: only "outer start" and "inner start" were
  // logged.
  EXPECT_EQ(log.size(), 2u);

  RoutineHandle h2 = c->StartRoutine(Outer(&log, &alive));
  Destroy(go);
  RunFrames(1);
  EXPECT_FALSE(h2.running());
  EXPECT_EQ(alive, 0);
}

Routine StopsItself(RoutineHandle* self, int* steps) {
  while (true) {
    ++*steps;
    // The handle is assigned after StartRoutine returns, by which time step 1 has run. Stopping at
    // step 3, on the second frame, finds it filled in.
    if (*steps == 3) self->Stop();
    co_await NextFrame{};
  }
}

TEST_F(Routines, StoppingFromInsideTakesEffectAtTheNextWait) {
  auto* c = NewObject()->AddComponent<Component>();
  int steps = 0;
  RoutineHandle h;
  h = c->StartRoutine(StopsItself(&h, &steps));
  RunFrames(5);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(h.running());
}

TEST_F(Routines, InactiveOwnerStartsNothing) {
  GameObject* go = NewObject();
  auto* c = go->AddComponent<Component>();
  go->SetActive(false);
  std::vector<int64_t> frames;
  RoutineHandle h = c->StartRoutine(Count(&frames));
  // Count would record a frame in its very first step, so an empty list proves the body was not
  // entered.
  EXPECT_TRUE(frames.empty());
  EXPECT_FALSE(h.running());
}

}  // namespace
}  // namespace QV
