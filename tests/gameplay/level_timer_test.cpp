#include "gameplay/level_timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/i_pizza_solver.h"
#include "platform/engine/game_object.h"
#include "platform/ui/text.h"
#include "support/fixture.h"

namespace QV {
namespace {

struct Solver : IPizzaSolver {
  Event<IPizzaSolver*>& PizzaDidFinishedWithSuccess() override { return success; }
  Event<int, IPizzaSolver*>& PizzaDidFinishedWithFail() override { return fail; }
  bool IsSolved() const override { return false; }
  void ForceBreak() override {}
  void StopProcess() override { ++stops; }
  Event<IPizzaSolver*> success;
  Event<int, IPizzaSolver*> fail;
  int stops = 0;
};

// A timer on its own object with its label; what it opens and whether an interstitial is
// on screen are the test's.
class LevelTimerTest : public Testing::EngineTest {
 protected:
  LevelTimer* Make(int seconds) {
    GameObject* go = NewObject("[Level Timer]");
    label = go->AddComponent<Text>();
    timer = go->AddComponent<LevelTimer>();
    timer->timerLabel = label;
    timer->pizzaSolver = &solver;
    timer->duration = seconds;
    timer->openScreen = UI::Screens::OpenScreenDelegate([this](const std::string& id) -> UI::Screens::UIScreenBase* {
      opened.push_back(id);
      return nullptr;
    });
    timer->isInterstitialVisible = IsInterstitialVisible([this] { return interstitial; });
    timer->OnExpired().Subscribe([this] { ++expiries; });
    return timer;
  }
  // Frames until the label reads "Time's UP!" (at most `limit`).
  int FramesToExpiry(int limit) {
    for (int n = 1; n <= limit; ++n) {
      RunFrames(1);
      if (timer->expired()) return n;
    }
    return -1;
  }

  Text* label = nullptr;
  LevelTimer* timer = nullptr;
  Solver solver;
  std::vector<std::string> opened;
  bool interstitial = false;
  int expiries = 0;
};

TEST(LevelTimerFormat, MinutesAndWholeSeconds) {
  struct Case { int64_t ms; const char* text; };
  for (const Case& c : {Case{90'000, "01:30"}, Case{59'999, "00:59"}, Case{999, "00:00"}, Case{0, "00:00"},
                        Case{(3600 + 61) * 1000LL, "01:01"}})  // whole hours are not shown
    EXPECT_EQ(LevelTimer::FormatRemaining(TimeSpan::FromMilliseconds(c.ms)), c.text) << c.ms << " ms";
}

TEST_F(LevelTimerTest, CountsDownFromTheLimitAndExpiresOnce) {
  Make(90);
  RunFrames(1);
  EXPECT_EQ(label->text(), "01:30");
  RunFrames(60);  // 60 frames of 17 ms: 88.98 s left
  EXPECT_EQ(label->text(), "01:28");

  // 90 000 ms at 17 ms a frame: 5295 steps reach zero or below; the first frame takes none.
  EXPECT_EQ(FramesToExpiry(6000) + 61, 5296);
  EXPECT_EQ(label->text(), "Time's UP!");
  EXPECT_EQ(solver.stops, 1);
  EXPECT_EQ(opened, std::vector<std::string>{"daily_retry"});
  RunFrames(120);
  EXPECT_EQ(expiries, 1);
  EXPECT_EQ(label->text(), "Time's UP!");
}

TEST_F(LevelTimerTest, AZeroLimitShowsZeroThenExpiresOnTheSecondFrame) {
  Make(0);
  RunFrames(1);
  EXPECT_EQ(label->text(), "00:00");
  EXPECT_FALSE(timer->expired());
  RunFrames(1);
  EXPECT_TRUE(timer->expired());
}

// Paused frames, and the first frame after a pause, subtract nothing; the label stands
// still meanwhile. An interstitial on screen counts exactly as a pause.
TEST_F(LevelTimerTest, PauseAndInterstitialStopTheClock) {
  for (bool byInterstitial : {false, true}) {
    SCOPED_TRACE(byInterstitial ? "interstitial" : "paused");
    Make(3);
    RunFrames(10);  // 9 steps of 17 ms: 2.847 s left
    const std::string shown = label->text();
    if (byInterstitial) interstitial = true;
    else timer->SetIsPaused(true);
    RunFrames(600);  // the first of them still steps: the frame before it was running
    EXPECT_EQ(shown, "00:02");
    EXPECT_EQ(label->text(), shown);
    EXPECT_EQ(timer->remaining(), TimeSpan::FromMilliseconds(3000 - 10 * 17));
    interstitial = false;
    timer->SetIsPaused(false);
    // 177 steps in all reach zero: 167 more, after one frame that takes none.
    EXPECT_EQ(FramesToExpiry(300), 168);
    Destroy(timer->gameObject());
    RunFrames(1);
  }
}

}  // namespace
}  // namespace QV
