// The summary's outcome counts, told by the game's run events.
#include <gtest/gtest.h>

#include "app/run_observer.h"
#include "app/run_stats.h"
#include "gameplay/run_events.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "support/fixture.h"

namespace QV::App {
namespace {

using K = RunEvents::Kind;

struct Observer : Testing::EngineTest {
  // The engine goes first, while stats still exists; left to the base class, it would outlive the
  // member that the observer was given.
  ~Observer() override { engine.reset(); }
  RunStats stats;
};

TEST_F(Observer, CountsTheOutcomesFromTheGamesRunEvents) {
  GameObject* host = NewObject("[Run]");
  host->AddComponent<RunObserver>(stats);
  // The log's old wording counts nothing by itself.
  Debug::Log("Progression :: restart from level 1");
  // If the log were counted, the exact numbers below would be too high, with 3 boss levels instead
  // of 2.
  Debug::Log("Boss level :: open :: level 5");
  Debug::Log("Analytics Event :: GAME_XP_UP = {\"lvl\":2}");
  const std::pair<K, const char*> events[] = {
      {K::Continue, "saver"}, {K::Continue, "rewarded"}, {K::Continue, "saver"},
      {K::Continue, "none"},  // a continue with no facade pays nothing
      {K::RestartFromFirstLevel, ""}, {K::BossOpened, ""}, {K::BossOpened, ""}, {K::RankUp, ""},
      {K::CheeseBoardWon, ""}, {K::CheeseBoardLost, ""}, {K::CheeseBoardLost, ""},
      {K::DailySolved, ""}, {K::DailyEnded, ""}, {K::DailyEnded, ""},
  };
  // The detail decides which counter a continue goes to: of the four, two "saver" count as sauce,
  // one "rewarded" as video and "none" as neither.
  for (const auto& [kind, detail] : events) RunEvents::Raise(kind, detail);
  EXPECT_EQ(stats.continuesSauce, 2);
  EXPECT_EQ(stats.continuesVideo, 1);
  EXPECT_EQ(stats.restarts, 1);
  EXPECT_EQ(stats.rankUps, 1);
  EXPECT_EQ(stats.bossLevels, 2);
  // Won and lost boards share one counter, 1 + 2, while the daily results below are kept apart.
  EXPECT_EQ(stats.cheeseBoards, 3);
  EXPECT_EQ(stats.dailySolved, 1);
  EXPECT_EQ(stats.dailyFailed, 2);
  const std::string json = stats.SummaryJson();
  // One unbroken piece of text, so it also pins the order of these keys and that nothing stands
  // between them.
  EXPECT_NE(json.find("\"scene_load_ms_max\": 0.000, \"continues_sauce\": 2, \"continues_video\": 1, \"restarts\": 1, "
                      "\"rank_ups\": 1, \"boss_levels\": 2, \"cheese_boards\": 3, \"daily_solved\": 1, "
                      "\"daily_failed\": 2, "),
            std::string::npos)
      << json;

  // Gone with its object: nothing is told to it any more.
  Destroy(host);
  // The listener is looked at after a whole frame, not directly after Destroy.
  RunFrames(1);
  EXPECT_EQ(RunEvents::Listener(), nullptr);
  // Raising with no listener must do no harm; the count stays at the 1 from before.
  RunEvents::Raise(K::RankUp);
  EXPECT_EQ(stats.rankUps, 1);
}

}  // namespace
}  // namespace QV::App
