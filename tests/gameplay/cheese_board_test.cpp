// The cheese board: its release window, its trace, and the mode played in the real pack scene.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "gameplay/cheese_board_extra.h"
#include "gameplay/hot_spot_placer.h"
#include "gameplay/i_pizza_solver.h"
#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/input_lock_system.h"
#include "gameplay/math_extensions.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "level_design/extra.h"
#include "level_design/i_level_structure.h"
#include "level_design/i_pizza.h"
#include "level_design/pizza.h"
#include "platform/core/format.h"
#include "platform/engine/game_object.h"
#include "platform/render/line_renderer.h"
#include "progress/i_level_owner.h"
#include "restoration/restoration_ui_screen.h"
#include "restoration/ticker_view.h"
#include "support/table_scene_fixture.h"
#include "support/run_events_recorder.h"

namespace QV {
namespace {

using LevelDesign::CheeseBoardExtra;

// A zone that records what the mode reports; its table turns by `degrees`.
struct FakeSolver : Component, LevelDesign::IExtraModeSolver {
  void StopProcess() override {}
  void Begin(LevelDesign::IExtraMode*) override {}
  // The extras are read during the call because the mode changes them only for its length: the
  // tests expect STANDARD here and CHEESE_BOARD once the call is over. Without a pizza the
  // optional stays empty.
  void ModeSolved() override {
    results.push_back("solved");
    extrasAtSuccess = pizza ? std::optional(pizza->Extras()) : std::nullopt;
  }
  void ModeFailed(const std::string& m) override { results.push_back(m); }
  // At 0 degrees this points up, (0, 1). Positive angles turn counter-clockwise, so a clockwise
  // quarter turn is -90 and gives (1, 0).
  Vector2 GetTableDirection() const override { return Toolkit::MathExtensions::Rotate({0, 1}, degrees); }
  Vector2 GetTableCenter() const override { return {0, 0.35f}; }
  void AnimatedDissolve(Vector3, std::function<void()>) override {}
  float degrees = 0;
  IPizza* pizza = nullptr;
  std::optional<PIZZA_EXTRAS> extrasAtSuccess;
  // Holds "solved" or the failure text, one entry per report in order of arrival, so its size
  // shows whether a board reported twice.
  std::vector<std::string> results;
};

// The events are plain members, so a test can raise them by hand and check with empty() whether
// the mode is still subscribed.
struct FakeTouch : Component, User::IInteractionEvents {
  Event<>& OnHold() override { return hold; }
  Event<>& TouchBegan() override { return began; }
  Event<>& TouchEnded() override { return ended; }
  void ShiftBy(int) override {}
  void ResetTo(int) override {}
  Event<> hold, began, ended;
};

struct CountingLock : Input::IInputLocker {
  User::IInteractionEvents* Input() const override { return nullptr; }
  void RequestLock() override { ++balance; }
  void RequestUnlock() override { --balance; }
  void ReleaseStartLock() override {}
  // Signed and not clamped, so an unlock without its lock shows as -1 instead of passing for zero.
  int balance = 0;
};

struct Board : Testing::EngineTest {
  Board() {
    GameObject* go = NewObject("fakes");
    solver = go->AddComponent<FakeSolver>();
    touch = go->AddComponent<FakeTouch>();
    trace = NewObject("Board")->AddComponent<LineRenderer>();
    // Hidden from the outset, so a trace found active later must have been switched on by the
    // mode.
    trace->gameObject()->SetActive(false);
    pizza.extras = PIZZA_EXTRAS::CHEESE_BOARD;
    solver->pizza = &pizza;
  }
  // May be called again on the same fixture: it reconfigures the one mode and sets the lock count
  // back to 1. The fields are set before the last call, which makes the mode start listening to
  // the touch events.
  void Start(int minBuffer, int maxBuffer) {
    nlohmann::json j = {{"type", "CHEESE_BOARD"}, {"minBufferSpace", minBuffer}, {"maxBufferSpace", maxBuffer}};
    mode.Configure(&j);
    mode.Pizza = &pizza;
    mode.board = trace;
    mode.locker = &lock;
    lock.balance = 1;  // the solved-table handler's
    mode.AfterAllIngredientsWerePlaced(touch, solver);
  }
  // Presses, then holds until `tick` frames are counted (the press counts one), then lets go.
  void PressAndRelease(int tick) {
    touch->began.Raise();
    // Starts at 1 because the press is already counted: tick 178 takes 177 holds.
    for (int t = 1; t < tick; ++t) {
      solver->degrees -= 2;  // the table turns clockwise
      touch->hold.Raise();
    }
    // In the too-late cases the board has already failed during a hold and unsubscribed, so this
    // raise reaches no listener.
    touch->ended.Raise();
  }
  FakeSolver* solver;
  FakeTouch* touch;
  LineRenderer* trace;
  LevelDesign::Pizza pizza;
  CountingLock lock;
  CheeseBoardExtra mode;
};

// Fixes the sign of the angle, which the fake table relies on: 90 degrees takes down to right,
// where a clockwise turn would give x = -1.
TEST(MathExtensions, RotateTurnsCounterClockwise) {
  Vector2 r = Toolkit::MathExtensions::Rotate({0, -1}, 90);
  EXPECT_NEAR(r.x, 1, 1e-6);
  EXPECT_NEAR(r.y, 0, 1e-6);
  r = Toolkit::MathExtensions::Rotate({2, 0}, -45);
  EXPECT_NEAR(r.x, std::sqrt(2.0f), 1e-5);
  EXPECT_NEAR(r.y, -std::sqrt(2.0f), 1e-5);
}

// Both edges of the window count as a win. Buffers {2, 2} give 180 - 2 = 178 to 180 + 2 = 182, so
// 177 is early and 183 late; {10, 0} gives 170 to 180.
TEST_F(Board, ReleasesCountOnlyInsideTheWindow) {
  const char* early = "СЛИШКОМ РАНО!!!";
  const char* late = "ПЕРЕДЕРЖАЛ!!!";
  struct Case {
    int minBuffer, maxBuffer, tick;
    const char* result;
  } cases[] = {
      {2, 2, 177, early}, {2, 2, 178, "solved"}, {2, 2, 180, "solved"}, {2, 2, 182, "solved"}, {2, 2, 183, late},
      {10, 0, 169, early}, {10, 0, 170, "solved"}, {10, 0, 180, "solved"}, {10, 0, 181, late},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "window -" << c.minBuffer << "/+" << c.maxBuffer << ", tick " << c.tick);
    // The solver, log and mode are shared by all cases, so what the last case left must go, or the
    // check for a single result would count it too.
    solver->results.clear();
    log.Clear();
    Testing::RunEventsRecorder run;
    Start(c.minBuffer, c.maxBuffer);
    EXPECT_EQ(mode.bufferZoneMin(), 180 - c.minBuffer);
    EXPECT_EQ(mode.bufferZoneMax(), 180 + c.maxBuffer);
    // For a buffer of +2 this is 184 points, with 183 as the last index.
    EXPECT_EQ(trace->positionCount(), 180 + 2 * c.maxBuffer);
    EXPECT_EQ(lock.balance, 0) << "the board gives back the handler's lock while it waits";
    PressAndRelease(c.tick);
    ASSERT_EQ(solver->results.size(), 1u) << "one result per board";
    EXPECT_EQ(solver->results[0], c.result);
    using K = RunEvents::Kind;
    // The result is a C string, so wrapping the literal in std::string compares the text and not
    // the pointers.
    const K played = c.result == std::string("solved") ? K::CheeseBoardWon : K::CheeseBoardLost;
    EXPECT_EQ(run.events, (std::vector<std::pair<K, std::string>>{{played, ""}}))
        << "one board played out, for the run's statistics";
    EXPECT_EQ(trace->positionCount(), 0);
    EXPECT_TRUE(touch->began.empty() && touch->hold.empty() && touch->ended.empty());
    EXPECT_EQ(lock.balance, 0) << "the board takes no lock of its own: the handler does as it hears the result";
    // A late board fails on the hold that first passes the maximum, logging for example "183 ::
    // 182".
    if (c.tick > mode.bufferZoneMax()) {
      EXPECT_TRUE(log.Contains(std::to_string(c.tick) + " :: " + std::to_string(mode.bufferZoneMax()))) << "failed while held";
      EXPECT_FALSE(log.Contains("Finger is up on tick :: " + std::to_string(c.tick))) << "the late release is not heard";
    } else {
      const bool solved = c.result == std::string("solved");
      EXPECT_TRUE(log.Contains("Finger is up on tick :: " + std::to_string(c.tick)));
      // The last field tells whether the release reached the minimum: false for tick 177 against
      // 178, true from 178 on. The maximum check below is true throughout this branch, since later
      // ticks took the other one.
      EXPECT_TRUE(log.Contains(Format("Min :: {0} :: {1}", mode.bufferZoneMin(), c.tick >= mode.bufferZoneMin())));
      EXPECT_TRUE(log.Contains(Format("Max :: {0} :: True", mode.bufferZoneMax())));
      EXPECT_EQ(trace->gameObject()->activeSelf(), !solved) << "a won board hides its trace";
      if (solved) {
        EXPECT_EQ(solver->extrasAtSuccess, PIZZA_EXTRAS::STANDARD) << "the handler resolves the standard mode";
        EXPECT_EQ(pizza.Extras(), PIZZA_EXTRAS::CHEESE_BOARD) << "the level keeps its cheese board";
      }
    }
  }
}

TEST_F(Board, TheTraceFollowsTheTurningRoundTheTable) {
  Start(2, 2);
  touch->began.Raise();
  EXPECT_TRUE(trace->gameObject()->activeSelf());
  EXPECT_EQ(trace->GetPosition(0), Vector3(0, -2.5f, 0));
  EXPECT_EQ(trace->GetPosition(1), Vector3(0, -2, 0));
  // The press was tick 1, so the holds run from tick 2, and each tick fills the point with its own
  // index.
  for (int t = 2; t <= 46; ++t) {
    solver->degrees -= 2;
    touch->hold.Raise();
  }
  // 45 holds of 2 degrees clockwise: a quarter turn, from below the centre to its left.
  Vector3 p = trace->GetPosition(46);
  // The table's direction is now (1, 0), and the tip lies on the opposite side of the centre,
  // level with its y of 0.35.
  EXPECT_NEAR(p.x, -2, 1e-4);
  EXPECT_NEAR(p.y, 0.35f, 1e-4);
  EXPECT_EQ(p.z, 0);
  EXPECT_EQ(trace->GetPosition(183), p) << "the points still to come wait on the tip";
}

TEST_F(Board, BadBuffersAreRefusedAndTheShippedAssetLoads) {
  for (const char* bad : {R"({"type": "CHEESE_BOARD", "minBufferSpace": -1})", R"({"type": "CHEESE_BOARD", "maxBufferSpace": 1000})",
                          R"({"type": "CHEESE_BOARD", "minBufferSpace": "two"})"}) {
    // A fresh board for each input, so a refused configuration cannot affect the next one.
    CheeseBoardExtra fresh;
    auto j = nlohmann::json::parse(bad);
    EXPECT_ANY_THROW(fresh.Configure(&j)) << bad;
  }
  auto shipped = LevelDesign::Extra::Load("Pizzas/Extras/CHEESE_BOARD");
  auto* board = dynamic_cast<CheeseBoardExtra*>(shipped.get());
  ASSERT_NE(board, nullptr) << "the kind is registered before any level loads";
  EXPECT_EQ(board->minBufferSpace, 2);
  EXPECT_EQ(board->maxBufferSpace, 2);
}

// Level 7 of the first pack ends in a cheese board.
struct BoardInScene : Testing::TableSceneTest {
  void SetUp() override {
    // The stage counts from 0, so 6 is level 7.
    PlayLevel("LevelPacks/LevelPack_01", 6);
    RunFrames(70);
    zone = Resolve<PizzaZone>();
    sling = Resolve<User::Slingshot>();
    lock = Resolve<Input::InputLockSystem>();
    pizza = Resolve<ILevelOwner>()->CurrentLevel()->Table()->PizzaList().front();
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a cheese
    // board being there.
    ASSERT_EQ(pizza->Extras(), PIZZA_EXTRAS::CHEESE_BOARD);
    // Subscribed before the spots are matched, so the success of the solved table is counted as
    // well: the tests start with successes at 1.
    zone->PizzaDidFinishedWithSuccess().Subscribe([this](IPizzaSolver*) { ++successes; });
    zone->PizzaDidFinishedWithFail().Subscribe([this](int order, IPizzaSolver*) { failures.push_back(order); });
    for (auto* s : Resolve<HotSpotPlacer>()->Pool()) zone->SpotChangedState(s->index(), 0, SPOT_STATE::MATCHED);
    RunFrames(2);  // success on the next frame starts the board
  }
  void Press() { input->Press(sling->transform().position().xy()); }
  PizzaZone* zone = nullptr;
  User::Slingshot* sling = nullptr;
  Input::InputLockSystem* lock = nullptr;
  IPizza* pizza = nullptr;
  int successes = 0;
  std::vector<int> failures;
};

TEST_F(BoardInScene, AWonBoardGoesOnToTheNextTableWithTheLockBalanced) {
  ASSERT_EQ(successes, 1);
  ASSERT_FALSE(sling->TouchBegan().empty()) << "the board waits for the press";
  EXPECT_TRUE(sling->enabled()) << "and input is open for it";
  EXPECT_EQ(lock->lockRequests(), 0);
  Press();
  RunFrames(179);  // the press counts one, each held frame one more
  EXPECT_TRUE(sling->throwns().empty()) << "a press while the board waits throws nothing";
  // Cleared so that the lines checked below can only come from the release, not from the table
  // being solved earlier.
  log.Clear();
  input->Release();
  RunFrames(1);
  EXPECT_TRUE(log.Contains("Finger is up on tick :: 180"));
  EXPECT_EQ(successes, 2) << "the board reports success";
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(pizza->Extras(), PIZZA_EXTRAS::CHEESE_BOARD);
  EXPECT_TRUE(log.Contains("Resolving extra for Level_07 :: STANDARD"));
  EXPECT_FALSE(sling->enabled()) << "locked while the table leaves";
  RunFrames(200);  // out, and the next table in
  EXPECT_EQ(Resolve<ILevelOwner>()->CurrentLevel()->Table()->LevelNumber(), 8);
  EXPECT_EQ(lock->lockRequests(), 0) << "nothing of the board's is left locked";
  EXPECT_TRUE(sling->enabled());
}

TEST_F(BoardInScene, AnEarlyReleaseFailsTheTableAndAContinuePlaysTheBoardAgain) {
  Press();
  // The press and 100 held frames make tick 101, well short of the minimum of 178.
  RunFrames(100);
  input->Release();
  RunFrames(1);
  // The board reports -1 where a missed throw would give its position in the queue, which counts
  // from 0.
  EXPECT_EQ(failures, std::vector<int>{-1});
  EXPECT_TRUE(sling->TouchBegan().empty()) << "the board has stopped listening";
  EXPECT_FALSE(sling->enabled()) << "the failure handler locked input";
  EXPECT_TRUE(zone->IsSolved()) << "the table is still solved, so a continue starts the board again";

  // A fresh player has a sauce: the restoration screen offers it, and paying starts the
  // board again, with nothing left locked once the screen has gone.
  UI::Screens::RestorationUIScreen* screen = nullptr;
  // Polls for at most 120 frames and stops at the first match. The root count is read afresh each
  // frame because the screen joins the scene while this runs.
  for (int f = 0; f < 120 && !screen; ++f) {
    RunFrames(1);
    for (int i = 0; i < scene().rootCount() && !screen; ++i)
      screen = scene().GetRoot(i)->GetComponent<UI::Screens::RestorationUIScreen>();
  }
  ASSERT_NE(screen, nullptr) << "the failure opens the restoration screen";
  RunFrames(2);
  auto* ticker = screen->gameObject()->GetComponentInChildren<UI::Elements::TickerView>();
  ASSERT_NE(ticker, nullptr) << "with the sauce offer";
  ticker->Proceed();
  RunFrames(2);
  EXPECT_FALSE(sling->TouchBegan().empty()) << "the board waits again";
  EXPECT_EQ(lock->lockRequests(), 0);
  EXPECT_TRUE(sling->enabled());
  Press();
  // The press and 180 held frames make tick 181, still inside the window of 178 to 182.
  RunFrames(180);
  input->Release();
  RunFrames(200);
  // One success came from matching the spots in SetUp and one from this win; neither the failed
  // try nor the restart may add another.
  EXPECT_EQ(successes, 2) << "won on the second try";
  EXPECT_EQ(lock->lockRequests(), 0) << "after the next table slid in";
}

}  // namespace
}  // namespace QV
