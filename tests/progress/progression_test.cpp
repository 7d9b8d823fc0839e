// The pack game's progression on the game's own packs: pack order, the wrap-around after
// the last pack, leaving a level (or quitting, or pausing), and the bindings read from it.
#include <gtest/gtest.h>

#include "level_design/i_level_structure.h"
#include "level_design/i_pizza.h"
#include "level_design/ingredient_resource_installer.h"
#include "level_design/level_check.h"
#include "platform/di/di_container.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"
#include "progress/game_flow_data_installer.h"
#include "progress/level_pack_info_installer.h"
#include "progress/player_data.h"
#include "progress/player_properties.h"
#include "progress/player_stored_progress_installer.h"
#include "progress/progression.h"
#include "support/fixture.h"

namespace QV {
namespace {

using LevelDesign::LevelPackAsset;

// The app-wide player bindings and a game scene's progression installers.
struct ProgressionTest : Testing::EngineTest {
  // The stored-progress installer runs in the app container, which is started here, while the
  // scene container only gets its installers. It is left unstarted so that a test can still change
  // an asset or add a binding before Start().
  ProgressionTest() {
    PlayerPrefs::Open(dataDir.path());
    GameObject* go = NewObject("installers");
    app.Install(*go->AddComponent<PlayerStoredProgressInstaller>());
    app.Start();
    scene = &app.CreateSubContainer();
    scene->Install(*go->AddComponent<LevelPackInfoInstaller>());
    scene->Install(*go->AddComponent<GameFlowDataInstaller>());
  }
  // The engine is reset while the prefs are still open and before the two containers go, since
  // members are destroyed only after this body. Tests that reset the engine themselves arrive here
  // with nothing left to destroy.
  ~ProgressionTest() override {
    engine.reset();
    PlayerPrefs::Close();
  }
  // Called by each test once its own preparation is done. Until then flow and player are null, so
  // Number() must not be used earlier.
  void Start() {
    scene->Start();
    flow = scene->Resolve<IGameProgressFlow>();
    player = app.Resolve<PlayerData>();
  }
  // The number runs on through the packs instead of restarting: the first table of the second pack
  // is 11, not 1.
  int Number() const { return flow->CurrentTable()->LevelNumber(); }

  DiContainer app;
  DiContainer* scene = nullptr;
  IGameProgressFlow* flow = nullptr;
  PlayerData* player = nullptr;
};

TEST_F(ProgressionTest, WalksThePacksInOrderAndWrapsAroundAfterTheLast) {
  // Load hands out one shared asset, so a Stage set through this temporary is what the flow finds
  // later. Stage is a zero-based index into levels: 3 means the fourth level.
  LevelPackAsset::Load("LevelPacks/LevelPack_01")->Stage = 3;  // left over from an earlier visit
  Start();
  auto first = LevelPackAsset::Load("LevelPacks/LevelPack_01");
  auto second = LevelPackAsset::Load("LevelPacks/LevelPack_02");
  ASSERT_EQ(first->levels.size(), 10u);
  ASSERT_EQ(second->levels.size(), 10u);
  EXPECT_EQ(flow->CurrentLevel(), first->levels[3].get()) << "installation sees the pack's current level";

  struct Step { PROGRESSION_HINT hint; LevelPackAsset* pack; int level; };
  std::vector<Step> expected;
  // The first step starts the run at level 1 even though the pack stood at Stage 3, so the
  // leftover stage is visible only until that step.
  expected.push_back({PROGRESSION_HINT::NOT_STARTED, first.get(), 1});
  for (int n = 2; n <= 10; ++n) expected.push_back({PROGRESSION_HINT::NEXT, first.get(), n});
  // FINISH comes from the step that enters the next pack, not from the one that reaches a pack's
  // last level: going to 10 still gives NEXT, going to 11 gives FINISH.
  expected.push_back({PROGRESSION_HINT::FINISH, second.get(), 11});
  for (int n = 12; n <= 20; ++n) expected.push_back({PROGRESSION_HINT::NEXT, second.get(), n});
  // The wrap-around looks like any other change of pack: it reports FINISH, and the numbering
  // drops from 20 back to 1.
  expected.push_back({PROGRESSION_HINT::FINISH, first.get(), 1});
  expected.push_back({PROGRESSION_HINT::NEXT, first.get(), 2});
  for (const Step& s : expected) {
    PROGRESSION_HINT hint = flow->ProgressPlayerFurther();
    EXPECT_EQ(hint, s.hint) << "to level " << s.level;
    EXPECT_EQ(flow->ActivePack(), s.pack) << "level " << s.level;
    EXPECT_EQ(Number(), s.level);
    EXPECT_EQ(player->CurrentLevel(), s.level);
    EXPECT_NE(flow->CurrentLevel()->Solver(), nullptr) << "the step loads the layout solver";
  }
  EXPECT_EQ(second->Stage, 0) << "a finished pack is set back";
  // The loop took 22 steps and went as far as level 20 without a leave, a pause or a quit, so the
  // best is untouched.
  EXPECT_EQ(player->MaxAchievedLevel(), 1) << "reaching a level is not leaving it";
}

TEST_F(ProgressionTest, LeavingRecordsTheLevelAndTheBestOnly) {
  Start();
  // The first step lands on level 1 rather than moving past it, so five steps end on level 5.
  for (int i = 0; i < 5; ++i) flow->ProgressPlayerFurther();
  ASSERT_EQ(Number(), 5);
  int called = 0;
  flow->ResetPlayerProgress([&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("last_achieved_level", -1), 5);
  EXPECT_EQ(player->MaxAchievedLevel(), 5);
  EXPECT_EQ(player->CurrentLevel(), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("max_achieved_level", -1), 5) << "the record sets its entries as it changes";

  // A new run that leaves below the best: the best stays, the level left is recorded.
  flow->ProgressPlayerFurther();
  flow->ProgressPlayerFurther();
  // Leaving put the player's level back to 1 but did not move the flow, which still stood at table
  // 5. Two more steps therefore give 5 + 2 = 7, and the player's level is set from the table
  // again.
  ASSERT_EQ(player->CurrentLevel(), 7);
  // Only the player's record is lowered; the table stays at 7. The 3 recorded below shows that
  // leaving stores the player's level and not the table's number. A null callback is accepted.
  player->SetCurrentLevel(3);
  flow->ResetPlayerProgress(nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("last_achieved_level", -1), 3);
  EXPECT_EQ(player->MaxAchievedLevel(), 5);
}

// A play that ends by a quit (window closed, frames run out, a signal) or is paused keeps
// its level as leaving does; a pause leaves the run where it is.
TEST_F(ProgressionTest, QuitAndPauseRecordTheLevelAsLeavingDoes) {
  Start();
  for (int i = 0; i < 4; ++i) flow->ProgressPlayerFurther();
  Application::OnPause().Raise(false);  // a resume records nothing
  EXPECT_FALSE(PlayerPrefs::HasKey("last_achieved_level"));
  Application::OnPause().Raise(true);
  EXPECT_EQ(PlayerPrefs::GetInt("last_achieved_level", -1), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("max_achieved_level", -1), 4);
  EXPECT_EQ(player->CurrentLevel(), 4) << "the run goes on";
  EXPECT_EQ(Number(), 4);

  flow->ProgressPlayerFurther();
  flow->ProgressPlayerFurther();
  // Two steps after level 4 the run is at 6. With a best of 9 the quit writes 6 as the last level
  // and leaves 9 alone.
  player->SetMaxAchievedLevel(9);  // from an earlier run
  Application::OnQuit().Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("last_achieved_level", -1), 6);
  EXPECT_EQ(PlayerPrefs::GetInt("max_achieved_level", -1), 9) << "below the best: the best stays";
  // With the best lowered to 1, a second quit at the same level raises it to 6, so the comparison
  // is made anew at each quit.
  player->SetMaxAchievedLevel(1);
  Application::OnQuit().Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("max_achieved_level", -1), 6);

  flow->ResetPlayerProgress(nullptr);  // left: the level was recorded; nothing is played now
  ASSERT_EQ(PlayerPrefs::GetInt("last_achieved_level", -1), 6);
  // After the leave the player's level reads 1. If the pause or the quit still recorded, that 1
  // would replace the 6 checked below.
  Application::OnPause().Raise(true);
  Application::OnQuit().Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("last_achieved_level", -1), 6);
  flow->ProgressPlayerFurther();  // the run goes on after a leave that stayed in the scene
  Application::OnQuit().Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("last_achieved_level", -1), 7);

  // The raise that follows has no expectation of its own: it must simply not call into the
  // destroyed progression, which requires its subscription to end with the object.
  engine.reset();  // the scene goes: a later quit reaches no progression
  Application::OnQuit().Raise();
}

TEST_F(ProgressionTest, ExitGoesToTheMenuAtThirtyFrames) {
  Start();
  flow->ProgressPlayerFurther();
  flow->ProgressPlayerFurther();
  // The exit delegate does what a leave does, so the best becomes 2 and the player's level returns
  // to 1, and it also lowers the frame rate and asks for the menu.
  scene->Get<LevelExitDelegate>()();
  EXPECT_EQ(Application::targetFrameRate(), 30);
  EXPECT_EQ(player->MaxAchievedLevel(), 2);
  EXPECT_EQ(player->CurrentLevel(), 1);
  EXPECT_TRUE(log.Contains("SceneManager :: no scene 1")) << "the menu is asked for (not registered here)";
  // The target frame rate is static and would otherwise stay at 30 for tests run later in the same
  // process.
  Application::SetTargetFrameRate(60);
}

TEST_F(ProgressionTest, TheSceneReadsTheCurrentLevelAndPackAtEachRequest) {
  Start();
  for (int i = 0; i < 5; ++i) flow->ProgressPlayerFurther();
  EXPECT_EQ(scene->Resolve<ILevelStructure>(), flow->CurrentLevel());
  // The cast turns the level into the same base type that the container returns, so that both
  // sides are compared as pointers to one interface.
  EXPECT_EQ(scene->Resolve<IScoreInterest>(), static_cast<IScoreInterest*>(flow->CurrentLevel()));
  EXPECT_EQ(scene->Get<LEVEL_SEMANTIC>(), LEVEL_SEMANTIC::BOSS) << "level 5 is a boss level";
  // The pack's size comes first, then the one-based place within it. Level 11 gives (10, 1)
  // further down.
  EXPECT_EQ(scene->Get<PackProgress>(), PackProgress(10, 5));
  EXPECT_EQ(scene->Get<int>(PLAYER_PROPERTIES::CURRENT_SUB_LVL), 5);
  EXPECT_EQ(scene->Get<int>(PLAYER_PROPERTIES::CURRENT_LVL), 5);
  // Six steps from level 5 reach 11, the first level of the second pack. The same requests now
  // have to answer for that pack, which fails if a binding keeps its first result.
  for (int i = 0; i < 6; ++i) flow->ProgressPlayerFurther();
  EXPECT_EQ(scene->Resolve<LevelPackAsset>(), LevelPackAsset::Load("LevelPacks/LevelPack_02").get());
  EXPECT_EQ(scene->Get<PackProgress>(), PackProgress(10, 1));
  EXPECT_EQ(scene->Get<LEVEL_SEMANTIC>(), LEVEL_SEMANTIC::GENERIC);
  EXPECT_NE(scene->Resolve<LevelDesign::IExtraMode>(), nullptr);
}

TEST_F(ProgressionTest, LevelsTheSceneCannotPlayArePassedOver) {
  auto resources = IngredientResourceInstaller::Load("IngredientResources");
  ASSERT_TRUE(resources);
  std::vector<SpriteSetToKeyBinding> sets;
  for (auto& set : resources->spriteSets)
    if (set.key != "corn" && set.key != "pepperoni") sets.push_back(set);  // no drawings for these sorts
  LevelDesign::LevelCheck check(sets, resources->skins, 5, 8);
  // Bound before Start(), so the check is already there when the scene's progression comes up.
  scene->Bind<LevelDesign::LevelCheck>().FromInstance(&check);
  Start();
  EXPECT_EQ(flow->ProgressPlayerFurther(), PROGRESSION_HINT::NOT_STARTED);
  std::vector<int> played{Number()};
  for (int i = 0; i < 6; ++i) {
    flow->ProgressPlayerFurther();
    played.push_back(Number());
  }
  // Unplayable levels are skipped within one step: the first lands on 4 and still reports
  // NOT_STARTED. The skipping also crosses packs, 10 to 12, and the wrap, where 19 leads to 4 and
  // not to 1.
  EXPECT_EQ(played, (std::vector<int>{4, 6, 10, 12, 17, 19, 4}));
  EXPECT_EQ(player->CurrentLevel(), 4);
  EXPECT_TRUE(log.Contains("LevelTreeAsset :: Levels/Level_01 :: unplayable :: no sprite set for sort 'pepperoni'"))
      << "the check says why";
}

TEST_F(ProgressionTest, UnloadingTheSceneSetsTheActivePackBack) {
  Start();
  for (int i = 0; i < 4; ++i) flow->ProgressPlayerFurther();
  auto first = LevelPackAsset::Load("LevelPacks/LevelPack_01");
  // Level 4 is index 3. The pointer taken above keeps the asset readable after the engine is gone.
  ASSERT_EQ(first->Stage, 3);
  engine.reset();  // destroys the progression's object
  EXPECT_EQ(first->Stage, 0);
}

}  // namespace
}  // namespace QV
