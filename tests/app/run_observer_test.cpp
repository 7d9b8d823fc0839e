// The summary's outcome counts, told by the game's own log lines.
#include <gtest/gtest.h>

#include "app/run_observer.h"
#include "app/run_stats.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "support/fixture.h"

namespace QV::App {
namespace {

struct Observer : Testing::EngineTest {
  ~Observer() override { engine.reset(); }  // the observer writes its last counts as it goes
  RunStats stats;
};

TEST_F(Observer, CountsTheOutcomesFromTheGamesLogLines) {
  NewObject("[Run]")->AddComponent<RunObserver>(stats);
  for (const char* line : {
           "Analytics Event :: GAME_LEVEL_CONTINUE = {\"lvl\":3,\"xp_lvl\":2,\"score\":40,\"saver\":1,\"continue\":\"saver\"}",
           "Analytics Event :: GAME_LEVEL_CONTINUE = {\"lvl\":3,\"xp_lvl\":2,\"score\":40,\"saver\":0,\"continue\":\"rewarded\"}",
           "Analytics Event :: GAME_LEVEL_CONTINUE = {\"lvl\":4,\"xp_lvl\":2,\"score\":60,\"saver\":2,\"continue\":\"saver\"}",
           // A failure's offer is no continue; "saver" there is the sauce count.
           "Analytics Event :: GAME_LEVEL_FAIL = {\"lvl\":4,\"xp_lvl\":2,\"score\":60,\"saver\":2,\"continue\":\"saver\"}",
           "Analytics Event :: GAME_LEVEL_RESTART = {\"lvl\":4,\"saver\":0,\"xp_lvl\":2,\"score\":60}",
           "Progression :: restart from level 1",
           "Boss level :: open :: level 5", "Boss level :: done :: level 5", "Boss level :: open :: level 10",
           "Analytics Event :: GAME_XP_UP = {\"lvl\":2}",
           // Boards: won, too early, held past the window.
           "Finger is up on tick :: 180", "Min :: 178 :: True", "Max :: 182 :: True",
           "Finger is up on tick :: 90", "Min :: 178 :: False", "Max :: 182 :: True",
           "183 :: 182",
           "Lock Balance :: 0",
       })
    Debug::Log(line);
  RunFrames(1);
  EXPECT_EQ(stats.continuesSauce, 2);
  EXPECT_EQ(stats.continuesVideo, 1);
  EXPECT_EQ(stats.restarts, 1);
  EXPECT_EQ(stats.rankUps, 1);
  EXPECT_EQ(stats.bossLevels, 2);
  EXPECT_EQ(stats.cheeseBoards, 3);
  const std::string json = stats.SummaryJson();
  EXPECT_NE(json.find("\"scene_load_ms_max\": 0.000, \"continues_sauce\": 2, \"continues_video\": 1, \"restarts\": 1, "
                      "\"rank_ups\": 1, \"boss_levels\": 2, \"cheese_boards\": 3, "),
            std::string::npos)
      << json;
}

}  // namespace
}  // namespace QV::App
