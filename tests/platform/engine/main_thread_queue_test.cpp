/*
 * Checks that work queued from other threads runs on the main thread, at a fixed place inside the
 * engine's frame. Tests take a queue handle from Current(), enqueue closures, and drain them by
 * running frames. An action runs at most once; what is queued during a drain, or left over after
 * an exception, waits for the following frame. A handle stays bound to its engine's queue and
 * refuses work once that engine is gone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/main_thread_queue.h"
#include "support/fixture.h"

namespace QV {
namespace {

using Testing::EngineTest;

struct MainThreadQueueTest : EngineTest {};

TEST_F(MainThreadQueueTest, RunsOnTheMainThreadOnceInOrderAfterTheEventsBeforePhysics) {
  std::vector<std::string> steps;
  engine->SetStage(FrameStage::Events, [&](double) { steps.push_back("events"); });
  engine->SetStage(FrameStage::Physics, [&](double) { steps.push_back("physics"); });
  const std::thread::id main = std::this_thread::get_id();
  // Atomic so that a count from a wrong thread would still be read correctly.
  std::atomic<int> offMain{0};

  MainThreadQueue queue = MainThreadQueue::Current();
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      queue.Enqueue([&, i] {
        if (std::this_thread::get_id() != main) ++offMain;
        steps.push_back("action " + std::to_string(i));
        // Enqueued while draining: waits for the next frame.
        if (i == 2) MainThreadQueue::Current().Enqueue([&] { steps.push_back("next frame"); });
      });
  });
  // Joining first means all three actions are queued before a frame starts, so the expected order
  // is fixed.
  worker.join();
  RunFrames(2);

  EXPECT_EQ(offMain, 0);
  EXPECT_EQ(steps, (std::vector<std::string>{"events", "action 0", "action 1", "action 2", "physics", "events",
                                             "next frame", "physics"}));
}

TEST_F(MainThreadQueueTest, ManyThreadsEnqueueEveryActionRunsOnce) {
  MainThreadQueue queue = MainThreadQueue::Current();
  int runs = 0;  // main thread only
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < 250; ++i) queue.Enqueue([&] { ++runs; });
    });
  // Drain while they enqueue.
  for (int f = 0; f < 5; ++f) RunFrames(1);
  // Once the workers are done, one frame drains the rest: 4 x 250 = 1000. The further frame shows
  // that no action runs twice.
  for (auto& w : workers) w.join();
  RunFrames(1);
  EXPECT_EQ(runs, 1000);
  RunFrames(1);
  EXPECT_EQ(runs, 1000);
}

TEST_F(MainThreadQueueTest, AnActionThatThrowsLeavesTheRestForTheNextFrame) {
  std::vector<int> ran;
  MainThreadQueue queue = MainThreadQueue::Current();
  queue.Enqueue([&] { ran.push_back(1); });
  queue.Enqueue([] { throw std::runtime_error("fault"); });
  queue.Enqueue([&] { ran.push_back(3); });
  // Action 1 has run and the throwing one is used up. Action 3 stays queued ahead of the later 4,
  // giving 1, 3, 4.
  EXPECT_THROW(RunFrames(1), std::runtime_error);
  queue.Enqueue([&] { ran.push_back(4); });
  RunFrames(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

TEST_F(MainThreadQueueTest, AfterTheEngineIsGoneEnqueueDoesNothing) {
  MainThreadQueue queue = MainThreadQueue::Current();
  bool ran = false;
  ASSERT_TRUE(queue.Enqueue([&] { ran = true; }));  // waits, then is dropped with the engine
  engine.reset();
  EXPECT_FALSE(queue.open());
  EXPECT_FALSE(queue.Enqueue([&] { ran = true; }));
  EXPECT_FALSE(MainThreadQueue::Current().Enqueue([&] { ran = true; }));

  engine = std::make_unique<Engine>();  // a new engine has a new queue; the old handle stays closed
  EXPECT_FALSE(queue.Enqueue([&] { ran = true; }));
  engine->Frame(1.0 / 60);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace QV
