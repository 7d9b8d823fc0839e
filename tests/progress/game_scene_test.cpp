// The progress parts in the real game scene: a run from its first table, the bot playing,
// the player record and the store after each scored spot and solved table.
#include <gtest/gtest.h>

#include "app/autoplay_bot.h"
#include "gameplay/pizza_zone.h"
#include "level_design/i_pizza.h"
#include "level_design/i_level_structure.h"
#include "navigation/scene_type.h"
#include "platform/engine/game_object.h"
#include "platform/render/text_mesh.h"
#include "platform/storage/player_prefs.h"
#include "progress/i_game_progress_flow.h"
#include "progress/player_data.h"
#include "progress/score_container.h"
#include "gameplay/turntable_swap_system.h"
#include "scenes/scenes.h"
#include "support/run_events_recorder.h"
#include "support/table_scene_fixture.h"

namespace QV {
namespace {

struct GameScene : Testing::TableSceneTest {
  void Bot() {
    GameObject* bot = engine->persistentScene().CreateObject("bot");
    bot->AddComponent<App::AutoplayBot>(0.0, 3u, [this](Vector2 world) { input->Tap(world); })
        ->SetHold([this](Vector2 world) { input->Press(world); }, [this] { input->Release(); });
    Resolve<PizzaZone>()->PizzaDidFinishedWithSuccess().Subscribe([this](IPizzaSolver*) { ++solved; });
  }
  // Runs until n more tables are solved (or a generous budget runs out).
  void UntilSolved(int n) {
    const int goal = solved + n;
    for (int f = 0; solved < goal && f < 60 * 60 * n; ++f) RunFrames(1);
    ASSERT_EQ(solved, goal);
  }
  int Number() { return Resolve<IGameProgressFlow>()->CurrentTable()->LevelNumber(); }
  int Spots() {
    int n = 0;
    for (IPizza* p : Resolve<IGameProgressFlow>()->CurrentTable()->PizzaList()) n += int(p->Ingredients().size());
    return n;
  }
  int solved = 0;
};

TEST_F(GameScene, EverySpotReachesThePlayerRecordAndEveryTableMovesTheRunOn) {
  auto* record = Resolve<PlayerData>();
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(Number(), 1) << "a visit starts the first pack's first level";
  EXPECT_EQ(record->CurrentLevel(), 1);
  const int firstWorth = Spots() * Resolve<ILevelStructure>()->Reward();
  Bot();
  UntilSolved(1);
  EXPECT_EQ(record->CurrentScore(), firstWorth);
  EXPECT_EQ(PlayerPrefs::GetInt("current_score", -1), firstWorth) << "saved after each gain";
  EXPECT_EQ(Resolve<States::ScoreContainer>()->SessionScore(), firstWorth);
  EXPECT_TRUE(log.Contains("Table solved :: level 1 :: score " + std::to_string(firstWorth)));

  RunFrames(120);  // the table leaves and the next one comes
  EXPECT_EQ(Number(), 2);
  EXPECT_EQ(record->CurrentLevel(), 2);
  const size_t held = container().holdings();
  UntilSolved(3);  // level 2 ends in a cheese board, whose win reports success once more
  EXPECT_LE(container().holdings(), held) << "a table's objects replace the last one's in the scene container";
  EXPECT_EQ(Resolve<States::ScoreContainer>()->LevelScore(), record->CurrentScore()) << "no score screen: it adds up";
  RunFrames(120);  // a promotion comes with the next table
  EXPECT_GE(record->CurrentRank().Level, 2) << "the first promotion comes early in the first pack";
  EXPECT_EQ(PlayerPrefs::GetInt("rank_level", -1), record->CurrentRank().Level);
  EXPECT_EQ(PlayerPrefs::GetInt("sause", -1), record->Sauses());
  EXPECT_GT(record->Sauses(), 1) << "a promotion pays its reward";
}

TEST_F(GameScene, ScoredSpotsShowTheirPointsWhereTheyWereCaught) {
  Bot();
  std::vector<std::string> seen;
  for (int f = 0; f < 60 * 30 && seen.empty(); ++f) {
    RunFrames(1);
    for (int i = 0; i < scene().rootCount(); ++i)
      if (auto* text = scene().GetRoot(i)->GetComponent<TextMesh>(); text && scene().GetRoot(i)->name == "ScorePopup")
        seen.push_back(text->text());
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "+5");
}

TEST_F(GameScene, TheStartLevelIsReachedThroughThePackOrder) {
  Scenes::SetStartLevel(13);
  engine->LoadScene(int(SCENE_TYPE::GAME_SCENE));
  RunFrames(1);
  EXPECT_EQ(Number(), 13);
  EXPECT_EQ(Resolve<IGameProgressFlow>()->ActivePack(), LevelDesign::LevelPackAsset::Load("LevelPacks/LevelPack_02").get());
  EXPECT_EQ(Resolve<PlayerData>()->CurrentLevel(), 13);

  Scenes::SetStartLevel(21);  // past the last level
  engine->LoadScene(int(SCENE_TYPE::GAME_SCENE));
  RunFrames(1);
  EXPECT_EQ(Number(), 1);
  EXPECT_TRUE(log.Contains("Progression :: no level 21 in the pack order :: starting at level 1"));

  Testing::RunEventsRecorder run;
  engine->LoadScene(int(SCENE_TYPE::GAME_SCENE));  // a later visit starts as usual
  RunFrames(1);
  EXPECT_EQ(Number(), 1);
  // The game scene built again over itself is a restart from the first level.
  EXPECT_TRUE(log.Contains("Progression :: restart from level 1"));
  EXPECT_EQ(run.Count(RunEvents::Kind::RestartFromFirstLevel), 1);

  auto* flow = Resolve<IGameProgressFlow>();  // from anywhere, round the packs
  for (int i = 0; i < 15; ++i) flow->ProgressPlayerFurther();
  ASSERT_EQ(Number(), 16);
  EXPECT_TRUE(TurntableSwapSystem::StepToLevel(*flow, 3));
  EXPECT_EQ(Number(), 3);
  EXPECT_TRUE(TurntableSwapSystem::StepToLevel(*flow, 3));
  EXPECT_EQ(Number(), 3) << "already there";
}

}  // namespace
}  // namespace QV
