// Promotions in the real game scene: the check against the rank's bound, the promotion
// written and shown once, the level-up screen's labels, lock and share, promotions left
// pending by an earlier run, and a restart that passes through the level-up screen.
#include <gtest/gtest.h>

#include <memory>

#include "gameplay/input_lock_system.h"
#include "navigation/scene_type.h"
#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/text.h"
#include "progress/i_leveling_facade.h"
#include "progress/level_up_screen.h"
#include "progress/player_data.h"
#include "restoration/restoration_ui_screen.h"
#include "support/table_scene_fixture.h"
#include "support/run_events_recorder.h"
#include "timing/common_routine_runner.h"
#include "ui/screens/ui_screen_base.h"

namespace QV {
namespace {

using States::Ranking::ILevelingFacade;
using UI::Screens::LevelUpScreen;

struct Leveling : Testing::TableSceneTest {
  Leveling() { record = Resolve<PlayerData>(); }
  std::unique_ptr<ILevelingFacade> Facade() { return container().Get<std::unique_ptr<ILevelingFacade>>(); }
  // Sets the experience score to exactly `score`.
  void ScoreTo(int score) { record->Write(score - record->CurrentScore()); }
  const Rank& RankAt(int level) { return record->ladder()[size_t(level - 1)]; }
  LevelUpScreen* OpenScreen() {
    GameObject* go = scene().Find(LevelUpScreen::kScreenId);
    return go ? go->GetComponent<LevelUpScreen>() : nullptr;
  }
  int Locks() { return static_cast<Input::InputLockSystem*>(Resolve<Input::IInputLocker>())->lockRequests(); }
  std::string HudRank() { return scene().Find("RankLevel")->GetComponent<Text>()->text(); }
  int RankUpsLogged() {
    int n = 0;
    for (const std::string& line : log.lines()) n += line.starts_with("Analytics Event :: GAME_XP_UP");
    return n;
  }
  // The record as the next start restores it from the store, and the way to the game.
  void NextStart() {
    record->Restore(record->ladder());
    engine->LoadScene(int(SCENE_TYPE::MAIN_SCENE));
    RunFrames(1);
    engine->LoadScene(int(SCENE_TYPE::GAME_SCENE));
    RunFrames(2);
  }
  PlayerData* record = nullptr;
};

TEST_F(Leveling, APromotionIsDueFromTheBoundOnAndNeverAtTheTop) {
  const int bound = record->CurrentRank().RequiredScore;
  const int top = int(record->ladder().size());
  struct Case { int rank; int score; bool due; };
  // The bound itself counts as reached. At the top rank even three times the bound makes nothing
  // due, as there is no rank above.
  for (Case c : {Case{1, bound - 1, false}, Case{1, bound, true}, Case{1, bound + 500, true},
                 Case{top, RankAt(top).RequiredScore - 1, false}, Case{top, RankAt(top).RequiredScore, false},
                 Case{top, RankAt(top).RequiredScore * 3, false}}) {
    SCOPED_TRACE(testing::Message() << "rank " << c.rank << " score " << c.score);
    // A score change does not move the rank, so the two can be paired freely here.
    record->Write(RankAt(c.rank));
    ScoreTo(c.score);
    EXPECT_EQ(Facade()->AreRequirementsMet(), c.due);
  }
}

TEST_F(Leveling, PresentPromotesOnceShowsTheNewRankAndReportsTheClose) {
  auto idle = Facade();
  int done = 0;
  idle->OnDone().Subscribe([&] { ++done; });
  EXPECT_FALSE(idle->Present()) << "nothing due";
  EXPECT_FALSE(OpenScreen());

  const Rank next = RankAt(2);
  const int sauses = record->Sauses();
  ScoreTo(record->CurrentRank().RequiredScore);
  Testing::RunEventsRecorder run;
  auto facade = Facade();
  ASSERT_TRUE(facade->Present());
  facade->OnDone().Subscribe([&] { ++done; });  // after Present returned: still called
  EXPECT_EQ(record->CurrentRank(), next);
  EXPECT_EQ(record->Sauses(), sauses + next.Reward);
  EXPECT_EQ(PlayerPrefs::GetInt("rank_level", -1), 2) << "saved";
  EXPECT_FALSE(facade->Present()) << "its snapshot's rank is given: the same facade gives nothing more";
  EXPECT_EQ(record->Sauses(), sauses + next.Reward);
  EXPECT_TRUE(log.Contains("Rank up :: 2 :: " + next.Title + " :: +" + std::to_string(next.Reward) + " sause"));
  EXPECT_EQ(log.Count("Share via social media"), 0);
  EXPECT_EQ(log.Count("Analytics Event :: GAME_XP_UP = {\"lvl\":1,\"saver\":" + std::to_string(sauses + next.Reward) +
                      ",\"xp_cur_lvl\":1,\"xp_lvl\":2,\"score\":" + std::to_string(record->CurrentScore()) + "}"),
            1)
      << "the values after the promotion";
  EXPECT_EQ(run.Count(RunEvents::Kind::RankUp), 1);

  LevelUpScreen* screen = OpenScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->levelLabel->text(), "2");
  EXPECT_EQ(screen->titleLabel->text(), next.Title);
  EXPECT_EQ(screen->rewardCountLabel->text(), "x" + std::to_string(next.Reward));
  EXPECT_FALSE(screen->shareNoticeLabel->gameObject()->activeSelf());
  EXPECT_EQ(Locks(), 1) << "input is locked while it is open";
  RunFrames(40);
  EXPECT_EQ(HudRank(), "2") << "the player widgets were told";
  EXPECT_EQ(done, 0);

  screen->DismissWindow();
  EXPECT_EQ(done, 1) << "only the facade that presented";
  EXPECT_EQ(Locks(), 0);
}

TEST_F(Leveling, SharingCopiesTheRankSaysSoAndCloses) {
  ScoreTo(RankAt(2).RequiredScore + 1);  // past two bounds: each facade moves one rank
  ASSERT_TRUE(Facade()->Present());
  LevelUpScreen* first = OpenScreen();
  ASSERT_TRUE(first);
  // The first screen is closed and a frame run before the next facade presents, so that OpenScreen
  // has one screen to find.
  first->DismissWindow();
  RunFrames(1);
  auto facade = Facade();
  ASSERT_TRUE(facade->Present());
  int done = 0;
  // The callback destroys the facade from inside its own event, so reporting the close has to
  // survive the loss of its owner.
  facade->OnDone().Subscribe([&] {
    ++done;
    facade.reset();  // its requester is done with it
  });
  LevelUpScreen* screen = OpenScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->levelLabel->text(), "3");
  // The handle turns false once the screen is destroyed, where the raw pointer would dangle. Do
  // not use screen after the notice time has run out.
  Handle<LevelUpScreen> alive = HandleOf(screen);

  input->PressObject("Share");
  RunFrames(1);
  input->Release();
  RunFrames(1);
  ASSERT_TRUE(alive) << "the notice shows first";
  EXPECT_EQ(Clipboard::LastText(), "I reached rank 3, " + RankAt(3).Title + ", in pizzasling!");
  EXPECT_TRUE(screen->shareNoticeLabel->gameObject()->activeSelf());
  EXPECT_EQ(log.Count("Share via social media"), 1);
  screen->Share();  // a second press changes nothing
  EXPECT_EQ(log.Count("Share via social media"), 1);
  EXPECT_EQ(Locks(), 1);

  // The notice time at 60 frames a second, plus two frames of slack for the closing.
  RunFrames(int(LevelUpScreen::kShareNoticeSeconds * 60) + 2);
  EXPECT_FALSE(alive);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Locks(), 0);
}

// The app ended after the score had passed two bounds and before either promotion was
// applied: the next start shows the first at the scene's first check and pays each once.
TEST_F(Leveling, PromotionsLeftPendingWhenTheAppEndedArePaidOnceEach) {
  const Rank second = RankAt(2), third = RankAt(3);
  PlayerPrefs::SetInt("sause", 1);
  PlayerPrefs::SetInt("current_score", second.RequiredScore);
  PlayerPrefs::SetInt("rank_level", 1);
  NextStart();
  LevelUpScreen* screen = OpenScreen();
  ASSERT_TRUE(screen) << "the scene's first check presents it";
  EXPECT_EQ(screen->levelLabel->text(), "2");
  EXPECT_EQ(record->Sauses(), 1 + second.Reward);
  EXPECT_EQ(PlayerPrefs::GetInt("rank_level", -1), 2);
  EXPECT_EQ(RankUpsLogged(), 1);
  screen->DismissWindow();
  RunFrames(1);

  ASSERT_TRUE(Facade()->Present()) << "the next check, the next rank";
  EXPECT_EQ(record->CurrentRank(), third);
  EXPECT_EQ(record->Sauses(), 1 + second.Reward + third.Reward);
  DismissScreens();
  EXPECT_FALSE(Facade()->AreRequirementsMet());

  NextStart();  // and the start after: nothing is paid again
  EXPECT_FALSE(OpenScreen());
  EXPECT_EQ(record->CurrentRank(), third);
  EXPECT_EQ(record->Sauses(), 1 + second.Reward + third.Reward);
  EXPECT_EQ(RankUpsLogged(), 2);
}

// A restart after a failure, with a promotion due, goes through the level-up screen once.
TEST_F(Leveling, ARestartWithAPromotionDueShowsTheLevelUpScreenOnce) {
  RunFrames(70);
  const Rank second = RankAt(2);
  const int sauses = record->Sauses();
  ScoreTo(record->CurrentRank().RequiredScore);
  auto* restoration = dynamic_cast<UI::Screens::RestorationUIScreen*>(container().Resolve<UI::Screens::UIScreenBase>("restoration"));
  ASSERT_TRUE(restoration);
  restoration->OnRestartButtonClicked();
  int shown = 0;
  Handle<LevelUpScreen> closing;  // the one last seen, until it goes
  for (int f = 0; f < 600 && shown < 3; ++f) {
    RunFrames(1);
    if (LevelUpScreen* screen = OpenScreen(); screen && !screen->dismissed() && closing.get() != screen) {
      ++shown;
      closing = HandleOf(screen);
      // Closed in a frame, as the player's press would: the restart reloads the scene then.
      CommonRoutineRunner::WaitOn(screen, 0.001f, [screen] { screen->DismissWindow(); });
    }
  }
  EXPECT_TRUE(log.Contains("Progression :: restart from level 1"));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(RankUpsLogged(), 1);
  EXPECT_EQ(record->CurrentRank(), second) << "applied all the same";
  EXPECT_EQ(record->Sauses(), sauses + second.Reward);
  EXPECT_EQ(Locks(), 0);
}

}  // namespace
}  // namespace QV
