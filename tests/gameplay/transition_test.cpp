// The stage transition in the real pack scene: the next level's label as its table comes
// in, and a boss level from its opening to its closing, frame by frame, with the input
// lock back at zero after each part.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/hot_spot_placer.h"
#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/input_lock_system.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "level_design/i_level_structure.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "progress/i_game_progress_flow.h"
#include "progress/i_read_player_access.h"
#include "navigation/scene_type.h"
#include "scenes/scenes.h"
#include "support/table_scene_fixture.h"
#include "support/run_events_recorder.h"
#include "ui/elements/level_label.h"
#include "ui/screens/ui_screen_base.h"

namespace QV {
namespace {

struct Transition : Testing::TableSceneTest {
  void Open(int stage) {
    PlayLevel("LevelPacks/LevelPack_01", stage);
    RunFrames(70);
    zone = Resolve<PizzaZone>();
    sling = Resolve<User::Slingshot>();
    lock = Resolve<Input::InputLockSystem>();
  }
  void SolveByHand() {
    for (auto* s : Resolve<HotSpotPlacer>()->Pool()) zone->SpotChangedState(s->index(), 0, SPOT_STATE::MATCHED);
  }
  int Level() { return Resolve<IGameProgressFlow>()->CurrentTable()->LevelNumber(); }
  // Runs frame by frame until the next level is current (the turntable has left); false
  // when it does not come within three seconds.
  bool UntilNextLevel() {
    const int from = Level();
    for (int f = 0; f < 180; ++f) {
      RunFrames(1);
      if (Level() != from) return true;
    }
    return false;
  }
  GameObject* Root(const std::string& name) { return scene().Find(name); }
  int Cloth() { return container().Resolve<Animator>("tablecloth_switch")->GetInteger("level_semantic_switch"); }
  // The frames the frame timer takes for `seconds`: it counts each frame as its time in
  // whole milliseconds, 17 at 60 fps.
  static int FramesFor(float seconds) { return int(std::ceil(seconds * 1000 / 17 - 1e-4)); }
  // A boss opening or closing holds input for its clip and half a second more.
  static constexpr float kLinger = 0.5f;
  bool Showing(const std::string& screenId) {
    for (int i = 0; i < scene().rootCount(); ++i)
      if (auto* s = scene().GetRoot(i)->GetComponent<UI::Screens::UIScreenBase>(); s && s->ScreenId() == screenId && !s->dismissed())
        return true;
    return false;
  }
  PizzaZone* zone = nullptr;
  User::Slingshot* sling = nullptr;
  Input::InputLockSystem* lock = nullptr;
};

TEST_F(Transition, TheLevelLabelShowsTheNextLevelAsItsTableComesIn) {
  Open(0);
  auto* label = Resolve<UI::Elements::LevelLabel>();
  ASSERT_EQ(label->text(), "LEVEL 1");
  SolveByHand();
  ASSERT_TRUE(UntilNextLevel());
  EXPECT_EQ(label->text(), "LEVEL 2") << "refreshed in the frame the new table starts in";
  EXPECT_LT(zone->turntable()->position().x, -5) << "the new table has only begun to come in";
  RunFrames(70);
  EXPECT_EQ(lock->lockRequests(), 0);
  EXPECT_TRUE(sling->enabled());
}

// A run that starts behind a boss opening (back from the menu, or --level) or a level-up
// screen holds input through them, frame by frame: the table's start-up unlock and its
// slide-in come while they are up, and neither has a lock of theirs to release.
TEST_F(Transition, ASceneThatStartsBehindAnOpeningOrALevelUpScreenHoldsInputThroughThem) {
  struct Case { int level; bool promotion; const char* what; };
  for (Case c : {Case{5, false, "a boss opening"}, Case{1, true, "a level-up screen"},
                 Case{5, true, "a level-up screen, then the boss opening"}}) {
    SCOPED_TRACE(c.what);
    auto* record = Resolve<IReadWritePlayerAccess>();
    if (c.promotion) record->Write(record->CurrentRank().RequiredScore - record->CurrentScore());
    if (c.level > 1) Scenes::SetStartLevel(c.level);
    engine->LoadScene(int(SCENE_TYPE::MAIN_SCENE));
    RunFrames(1);
    engine->LoadScene(int(SCENE_TYPE::GAME_SCENE));
    sling = Resolve<User::Slingshot>();
    lock = Resolve<Input::InputLockSystem>();
    zone = Resolve<PizzaZone>();
    RunFrames(1);
    ASSERT_EQ(Level(), c.level);
    if (c.promotion) {
      ASSERT_TRUE(Showing("level_up"));
      for (int f = 1; f <= 150; ++f) {  // well past the slide-in
        RunFrames(1);
        EXPECT_FALSE(sling->enabled()) << "frame " << f << " of the level-up screen";
        if (sling->enabled()) break;
      }
      EXPECT_NEAR(zone->turntable()->position().x, 0, 0.05) << "the table is in";
      if (c.level == 5) {
        EXPECT_FALSE(Root("BossLevelBegin")->activeSelf()) << "the opening waits";
      }
      ASSERT_EQ(DismissScreens(), 1);
      if (c.level == 1) {
        EXPECT_TRUE(sling->enabled());
        EXPECT_EQ(lock->lockRequests(), 0);
        continue;
      }
    }
    GameObject* opening = Root("BossLevelBegin");
    ASSERT_NE(opening, nullptr);
    EXPECT_TRUE(opening->activeInHierarchy());
    EXPECT_EQ(Cloth(), 10);
    const int held = FramesFor(opening->GetComponent<Animation>()->clip->length + kLinger);
    ASSERT_GT(held, 70) << "longer than the table's slide-in";
    for (int f = 1; f < held; ++f) {
      RunFrames(1);
      EXPECT_FALSE(sling->enabled()) << "frame " << f << " of " << held << " of the opening";
      if (sling->enabled()) break;
    }
    RunFrames(1);
    EXPECT_TRUE(sling->enabled());
    EXPECT_EQ(lock->lockRequests(), 0);
    EXPECT_EQ(log.lines().back(), "Lock Balance :: 0") << "the opening's own unlock was the last";
    EXPECT_FALSE(log.Contains("Lock Balance :: -1")) << "no unlock without its lock";
  }
}

TEST_F(Transition, ABossLevelOpensAtOnceLocksForItsClipAndClosesBackToZero) {
  Open(3);  // the level before the first boss level
  auto* record = Resolve<IReadWritePlayerAccess>();
  ASSERT_LT(record->CurrentScore(), record->CurrentRank().RequiredScore) << "no promotion due";
  Testing::RunEventsRecorder run;
  SolveByHand();
  ASSERT_TRUE(UntilNextLevel());
  ASSERT_EQ(Resolve<ILevelStructure>()->Semantic(), LEVEL_SEMANTIC::BOSS);
  EXPECT_EQ(run.Count(RunEvents::Kind::BossOpened), 1);

  // Opening, without a promotion: at once, the boss cloth, input held for clip + 0.5 s.
  GameObject* opening = Root("BossLevelBegin");
  ASSERT_NE(opening, nullptr);
  EXPECT_TRUE(opening->activeInHierarchy());
  auto* clip = opening->GetComponent<Animation>()->clip.get();
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(opening->GetComponent<Animation>()->isPlaying());
  EXPECT_EQ(Cloth(), 10);
  EXPECT_TRUE(log.Contains("Boss level :: open :: level 5"));
  const int held = FramesFor(clip->length + kLinger);
  ASSERT_GT(held, 70) << "longer than the table's slide-in";
  RunFrames(held - 1);
  EXPECT_FALSE(sling->enabled()) << "still held by the opening";
  RunFrames(1);
  EXPECT_TRUE(sling->enabled());
  EXPECT_EQ(lock->lockRequests(), 0);
  RunFrames(3);  // its destruction runs on game time, the timer on whole milliseconds
  EXPECT_EQ(Root("BossLevelBegin"), nullptr) << "the copy went with its lock";

  // Closing, with a promotion due: the score screen before the table leaves, the done
  // animation, the generic cloth, the table out to the left, and the level-up screen once
  // the animation is over.
  record->Write(record->CurrentRank().RequiredScore - record->CurrentScore());
  const float before = zone->turntable()->position().x;
  SolveByHand();
  RunFrames(60);
  EXPECT_TRUE(Showing("score_screen"));
  EXPECT_NEAR(zone->turntable()->position().x, before, 1e-4) << "the table waits for the score screen";
  EXPECT_EQ(DismissScreens(), 1);
  RunFrames(40);
  EXPECT_LT(zone->turntable()->position().x, before - 1) << "a boss table leaves to the left";
  ASSERT_TRUE(UntilNextLevel());
  GameObject* closing = Root("BossLevelDone");
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(Cloth(), 0);
  EXPECT_TRUE(log.Contains("Boss level :: done :: level 5"));
  const int done = FramesFor(closing->GetComponent<Animation>()->clip->length + kLinger);
  RunFrames(done - 1);
  EXPECT_FALSE(Showing("level_up"));
  EXPECT_FALSE(sling->enabled());
  RunFrames(1);
  EXPECT_TRUE(Showing("level_up")) << "after the boss-done animation";
  EXPECT_EQ(DismissScreens(), 1);
  RunFrames(2);
  EXPECT_EQ(lock->lockRequests(), 0);
  EXPECT_TRUE(sling->enabled());
  EXPECT_EQ(Root("BossLevelDone"), nullptr);
}

}  // namespace
}  // namespace QV
