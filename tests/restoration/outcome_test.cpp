// The pack game's outcome in the real scene: the failure's timing and rewind, a continue
// on a table that is already solved, and the highlight after a continue.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_player.h"
#include "audio/preferences.h"
#include "gameplay/hot_spot_placer.h"
#include "gameplay/ingredient_highlight.h"
#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "progress/i_game_progress_flow.h"
#include "progress/i_read_player_access.h"
#include "restoration/i_restorator.h"
#include "restoration/i_usage_facade.h"
#include "restoration/pizza_table_installer.h"
#include "support/table_scene_fixture.h"
#include "ui/screens/ui_screen_base.h"

namespace QV {
namespace {

// Stands in for the restoration screen in a scene that has none yet.
class ProbeScreen : public UI::Screens::UIScreenBase {
 public:
  static constexpr const char* kScreenId = "restoration";
  std::string ScreenId() const override { return kScreenId; }
};

struct Outcome : Testing::TableSceneTest {
  void Open(int stage) {
    if (!container().HasBinding<UI::Screens::UIScreenBase>("restoration"))
      container().Bind<UI::Screens::UIScreenBase>().WithId("restoration").FromComponentInNewTemplate(
          Template{"Probe", [](GameObject& root) { root.AddComponent<ProbeScreen>(); }}).AsTransient();
    PlayLevel("LevelPacks/LevelPack_01", stage);
    RunFrames(70);  // slid in, input open
    zone = Resolve<PizzaZone>();
    queue = Resolve<IngredientQueue>();
    zone->StopProcess();
  }
  bool RestorationOpen() {
    for (int i = 0; i < scene().rootCount(); ++i)
      if (auto* s = scene().GetRoot(i)->GetComponent<UI::Screens::UIScreenBase>(); s && s->ScreenId() == "restoration" && !s->dismissed())
        return true;
    return false;
  }
  std::vector<IngredientHotSpot*> Spots() { return Resolve<HotSpotPlacer>()->Pool(); }
  void Fail(int order) {
    if (order == -1) zone->ForceBreak();
    else zone->SpotChangedState(Spots().front()->index(), order, SPOT_STATE::MISMATCHED);
  }
  PizzaZone* zone = nullptr;
  IngredientQueue* queue = nullptr;
};

TEST_F(Outcome, TheRestorationScreenOpensFourTenthsOfTheMissClipAfterTheFailureAndTheRewindKeepsItsPlace) {
  const float missLength = container().Get<AudioClipRef>(SOUND_TYPE::MISSED)->length;
  ASSERT_GT(missLength, 0.1f);
  // The first frame whose time reaches 0.4 x the clip's length, as the frame timer counts:
  // each frame as its time in whole milliseconds, 17 at 60 fps.
  const int due = int(std::ceil(0.4 * missLength * 1000 / 17 - 1e-4));
  struct Case {
    int order;         // the queue position that failed; -1: none
    int pointerAfter;  // where the queue stands after the failure (-1: where it stood)
    bool vibration;    // the player's preference
  };
  for (const Case c : {Case{-1, -1, true}, Case{0, 0, false}}) {
    SCOPED_TRACE("failed at " + std::to_string(c.order));
    Open(0);
    Resolve<States::Preferences>()->IsVibrationEnabled = c.vibration;
    queue->ShiftTo(3);
    log.Clear();
    Fail(c.order);
    EXPECT_FALSE(Resolve<User::Slingshot>()->enabled()) << "locked at once";
    EXPECT_EQ(queue->StockPointer, c.pointerAfter == -1 ? 3 : c.pointerAfter);
    EXPECT_EQ(log.Count("Device :: vibrate"), c.vibration ? 1 : 0);
    EXPECT_EQ(Resolve<AudioPlayer>()->oneShotSource()->clip, container().Get<AudioClipRef>(SOUND_TYPE::MISSED)) << "the miss sounds either way";
    RunFrames(due - 1);
    EXPECT_FALSE(RestorationOpen()) << "never before its time";
    RunFrames(1);
    EXPECT_TRUE(RestorationOpen()) << "on frame " << due;
    DismissScreens();
    container().Get<OnFailRestored>()();  // listen to the table again
  }
}

TEST_F(Outcome, AContinueOnASolvedTableGoesStraightToTheExtraMode) {
  Open(0);
  const int level = Resolve<IGameProgressFlow>()->CurrentTable()->LevelNumber();
  for (auto* s : Spots()) zone->SpotChangedState(s->index(), 0, SPOT_STATE::MATCHED);
  Fail(-1);  // a last piece flies out before the success is heard
  RunFrames(40);
  ASSERT_TRUE(RestorationOpen());
  EXPECT_FALSE(log.Contains("Table solved :: level " + std::to_string(level) + " :: score 0")) << "the table's events reach nobody";
  DismissScreens();
  container().Get<OnFailRestored>()();
  EXPECT_EQ(log.Count("Table solved :: level " + std::to_string(level) + " :: score 0"), 1);
  RunFrames(90);  // the pause and the table's exit
  EXPECT_EQ(Resolve<IGameProgressFlow>()->CurrentTable()->LevelNumber(), level + 1);
}

TEST_F(Outcome, ASauceContinuePaysThroughTheSauceChannelAndTakesOneSauce) {
  Open(0);
  auto* record = Resolve<IReadWritePlayerAccess>();
  record->SetSauses(3);
  int paid = 0;
  auto* sauce = container().Resolve<IUsageFacade>(RESTORATION_FACADE_ID::SAUSE);
  const SubscriptionKey key = sauce->Success().Subscribe([&](IUsageFacade*) {
    ++paid;
    EXPECT_EQ(record->Sauses(), 3) << "the screen hears the payment before the sauce is taken";
  });
  Resolve<IRestorator>()->UseSause();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(record->Sauses(), 2);
  EXPECT_EQ(Resolve<AudioPlayer>()->oneShotSource()->clip, container().Get<AudioClipRef>(SOUND_TYPE::SAUSE_USED));
  sauce->Success().Unsubscribe(key);
}

TEST_F(Outcome, AfterAContinueTheHighlightMarksTheSpotsOfTheRewoundIngredient) {
  Open(1);  // pepperoni first, then mushroom
  int other = -1;
  for (int i = 0; i < int(queue->InStock.size()); ++i)
    if (queue->InStock[size_t(i)].key != queue->InStock[0].key) other = i;
  ASSERT_GT(other, 0);
  queue->ShiftTo(other);
  container().Inject(Resolve<IngredientHighlight>());
  Fail(0);  // the rewind loads the first sort again
  ASSERT_EQ(queue->Current().key, queue->InStock[0].key);
  RunFrames(40);
  DismissScreens();
  container().Get<OnFailRestored>()();
  for (auto* s : Spots()) EXPECT_EQ(s->animator->GetBool("active"), s->Sort() == queue->InStock[0].key) << s->Sort();
}

}  // namespace
}  // namespace QV
