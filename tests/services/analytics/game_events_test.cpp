// The level events of the pack game, sent from the real scene while the bot plays.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/autoplay_bot.h"
#include "gameplay/pizza_zone.h"
#include "platform/engine/game_object.h"
#include "progress/player_data.h"
#include "services/remote_config/is_requirement_loaded.h"
#include "support/table_scene_fixture.h"

namespace QV {
namespace {

struct GameEvents : Testing::TableSceneTest {
  GameEvents() {
    // The start-up events come from a worker: let them be sent before the log is read.
    auto loaded = container().Get<IsRequirementLoaded>();
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5); !loaded() && std::chrono::steady_clock::now() < end;) {
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(loaded()) << "the start-up never got ready";
  }
  void Play(double missRate) {
    GameObject* bot = engine->persistentScene().CreateObject("bot");
    bot->AddComponent<App::AutoplayBot>(missRate, 3u, [this](Vector2 world) { input->Tap(world); });
    Resolve<PizzaZone>()->PizzaDidFinishedWithSuccess().Subscribe([this](IPizzaSolver*) { ++solved; });
    Resolve<PizzaZone>()->PizzaDidFinishedWithFail().Subscribe([this](int, IPizzaSolver*) { ++failed; });
  }
  std::vector<std::string> Events(const std::string& key) const {
    std::vector<std::string> out;
    for (const std::string& line : log.lines())
      if (line.rfind("Analytics Event :: " + key + " = ", 0) == 0) out.push_back(line.substr(line.find(" = ") + 3));
    return out;
  }
  int solved = 0, failed = 0;
};

TEST_F(GameEvents, EachSolvedTableSendsLevelNextOnceWithTheStateOfTheTableJustSolved) {
  auto* record = Resolve<PlayerData>();
  Play(0.0);
  for (int f = 0; solved < 1 && f < 3600; ++f) RunFrames(1);
  ASSERT_EQ(solved, 1);
  EXPECT_TRUE(Events("GAME_LEVEL_NEXT").empty()) << "sent once the player moves on";
  RunFrames(120);  // the table leaves and the next one comes
  const std::string expected = "{\"lvl\":1,\"saver\":" + std::to_string(record->Sauses()) + ",\"xp_lvl\":" +
                               std::to_string(record->CurrentRank().Level) + ",\"score\":" + std::to_string(record->CurrentScore()) + "}";
  EXPECT_EQ(Events("GAME_LEVEL_NEXT"), std::vector<std::string>{expected});
  EXPECT_EQ(record->CurrentLevel(), 2);
}

TEST_F(GameEvents, AFailedTableSendsLevelFailWithTheContinueOnOffer) {
  ASSERT_GT(Resolve<PlayerData>()->Sauses(), 0) << "a fresh player holds a sauce, so a sauce is offered";
  Play(1.0);
  for (int f = 0; failed < 1 && f < 3600; ++f) RunFrames(1);
  ASSERT_EQ(failed, 1);
  RunFrames(60);  // sent as the failure's offer comes, a moment after the miss
  auto fails = Events("GAME_LEVEL_FAIL");
  ASSERT_EQ(fails.size(), 1u);
  EXPECT_NE(fails[0].find("\"lvl\":1,"), std::string::npos) << fails[0];
  EXPECT_NE(fails[0].find(",\"continue\":\"saver\"}"), std::string::npos) << fails[0];
}

}  // namespace
}  // namespace QV
