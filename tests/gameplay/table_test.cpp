// The table played in the real pack scene: throws, catches, failures, rewinds, locks.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/hot_spot_placer.h"
#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/ingredient_piece.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/input_lock_system.h"
#include "gameplay/pizza_spot.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "audio/audio_player.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/di/project_context.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "level_design/i_level_structure.h"
#include "progress/i_level_owner.h"
#include "scenes/table_scene.h"
#include "services/remote_config/feature_option_type.h"
#include "support/table_scene_fixture.h"

namespace QV {
namespace {

struct Table : Testing::TableSceneTest {
  // Plays level `stage` of the first pack until the table has slid in and input is open.
  void Open(int stage) {
    PlayLevel("LevelPacks/LevelPack_01", stage);
    RunFrames(70);
    zone = Resolve<PizzaZone>();
    sling = Resolve<User::Slingshot>();
    queue = Resolve<IngredientQueue>();
    zone->PizzaDidFinishedWithSuccess().Subscribe([this](IPizzaSolver*) { successFrames.push_back(engine->frameCount()); });
    zone->PizzaDidFinishedWithFail().Subscribe([this](int order, IPizzaSolver*) { failures.push_back(order); });
    zone->StopProcess();  // the table stands still: throws are placed by hand
  }
  std::vector<IngredientHotSpot*> Spots() { return Resolve<HotSpotPlacer>()->Pool(); }
  // Turns the spot's pizza so the spot sits on the throw line, below its centre, and closes
  // every other spot so only this one can catch.
  void Aim(IngredientHotSpot* target) {
    for (auto* s : Spots()) s->boxBody->SetEnabled(s == target);
    Transform& view = *target->transform().parent();
    Vector3 c = view.position();
    Vector3 local = target->transform().localPosition() * view.localScale().x;
    float lineX = sling->transform().position().x;
    float phi = std::atan2(local.y, local.x);
    float want = -std::acos((lineX - c.x) / local.Length());
    view.SetRotationZ((want - phi) * Mathf::Rad2Deg);
    ASSERT_NEAR(target->transform().position().x, lineX, 1e-3);
  }
  void Throw() {
    input->Tap({sling->transform().position().x, sling->transform().position().y});
    RunFrames(1);
  }
  // Runs until the spot has caught something (or a second passed).
  void UntilCaught(IngredientHotSpot* s) {
    for (int i = 0; i < 60 && s->boxBody->enabled(); ++i) RunFrames(1);
    ASSERT_FALSE(s->boxBody->enabled()) << "not caught";
  }
  // The clip the one-shot source played last, and a bank clip by its id.
  const AudioClip* LastOneShot() { return Resolve<AudioPlayer>()->oneShotSource()->clip.get(); }
  const AudioClip* Clip(SOUND_TYPE id) { return container().Get<AudioClipRef>(id).get(); }
  // Runs `frames` frames and returns the one-shots started meanwhile, as they change.
  std::vector<const AudioClip*> SoundsOver(int frames) {
    std::vector<const AudioClip*> heard;
    const AudioClip* last = LastOneShot();
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      if (LastOneShot() != last) heard.push_back(last = LastOneShot());
    }
    return heard;
  }
  void SolveByHand() {
    for (auto* s : Spots()) zone->SpotChangedState(s->index(), 0, SPOT_STATE::MATCHED);
  }
  PizzaZone* zone = nullptr;
  User::Slingshot* sling = nullptr;
  IngredientQueue* queue = nullptr;
  std::vector<int64_t> successFrames;
  std::vector<int> failures;
};

TEST_F(Table, StartUpBuildsTheTableInOrder) {
  Open(1);  // two sorts on one pizza
  auto spots = Spots();
  ASSERT_EQ(spots.size(), queue->InStock.size()) << "one spot per queue position";
  for (size_t i = 0; i < spots.size(); ++i) EXPECT_EQ(spots[i]->Sort(), queue->InStock[i].key) << i;
  EXPECT_EQ(zone->spotStates().size(), spots.size());
  EXPECT_FALSE(zone->IsSolved());
  Vector3 table = zone->turntable()->position();
  EXPECT_NEAR(table.x, 0, 0.05) << "slid in from the left";
  EXPECT_NEAR(table.y, 0.35f, 1e-4);
  EXPECT_TRUE(sling->enabled()) << "the slide-in released the lock";
  EXPECT_EQ(queue->counterView->text(), "1/" + std::to_string(spots.size()));
  EXPECT_EQ(LastOneShot(), Clip(SOUND_TYPE::START_UP)) << "the level's start-up sounded";
  for (auto* s : spots) {
    bool expected = s->Sort() == queue->Current().key;
    EXPECT_EQ(s->animator->GetBool("active"), expected) << "the highlight marks the loaded sort";
  }
}

TEST_F(Table, AWrongSortPassesThroughAndFailsWhenItLeaves) {
  Open(1);  // pepperoni first, then mushroom
  IngredientHotSpot* other = nullptr;
  for (auto* s : Spots())
    if (s->Sort() != queue->Current().key) other = s;
  ASSERT_NE(other, nullptr);
  Aim(other);
  Throw();
  ASSERT_EQ(sling->throwns().size(), 1u);
  Handle<IngredientPiece> piece = sling->throwns().at(0);
  RunFrames(150);
  EXPECT_TRUE(other->boxBody->enabled()) << "not caught";
  EXPECT_EQ(failures, (std::vector<int>{0}));
  EXPECT_FALSE(piece) << "the zone destroys what leaves it";
  EXPECT_EQ(LastOneShot(), Clip(SOUND_TYPE::MISSED));
}

TEST_F(Table, TheLastOpenSpotRaisesSuccessOnTheNextFrame) {
  Open(0);  // five spots of one sort
  auto spots = Spots();
  for (size_t i = 0; i + 1 < spots.size(); ++i) zone->SpotChangedState(spots[i]->index(), int(i), SPOT_STATE::MATCHED);
  queue->ShiftTo(int(spots.size()) - 1);
  Aim(spots.back());
  Throw();
  UntilCaught(spots.back());
  int64_t caughtAt = engine->frameCount();
  EXPECT_TRUE(zone->IsSolved());
  EXPECT_TRUE(successFrames.empty()) << "not within the catching callback";
  RunFrames(1);
  EXPECT_EQ(successFrames, (std::vector<int64_t>{caughtAt + 1}));
  EXPECT_TRUE(log.Contains("Resolving extra for Level_01 :: STANDARD"));
}

TEST_F(Table, RewindTakesBackEveryPieceFromTheFailedPosition) {
  Open(0);  // five pepperoni
  auto spots = Spots();
  ASSERT_EQ(spots.size(), 5u);
  // 0 and 1 caught, 2 in flight, 3 caught, 4 in flight.
  for (int i = 0; i < 2; ++i) {
    Aim(spots[size_t(i)]);
    Throw();
    UntilCaught(spots[size_t(i)]);
  }
  for (auto* s : spots) s->boxBody->SetEnabled(false);
  Throw();  // 2: nothing can catch it
  RunFrames(20);  // past the pizza's lower edge
  Aim(spots[3]);
  Throw();
  UntilCaught(spots[3]);
  for (auto* s : spots) s->boxBody->SetEnabled(false);
  Throw();  // 4
  ASSERT_EQ(sling->throwns().size(), 5u);
  EXPECT_EQ(queue->counterView->text(), "5/5") << "the exhausted queue stays on its last position";
  Throw();
  EXPECT_EQ(sling->throwns().size(), 5u) << "an exhausted queue throws nothing";
  auto pieces = sling->throwns();
  EXPECT_TRUE(failures.empty());

  sling->ResetTo(2);
  RunFrames(1);
  for (int k = 2; k < 5; ++k) EXPECT_FALSE(pieces.at(k)) << "piece " << k;
  EXPECT_TRUE(pieces.at(0) && pieces.at(1));
  EXPECT_TRUE(spots[3]->boxBody->enabled() && spots[3]->view->enabled()) << "open and visible again";
  EXPECT_EQ(zone->spotStates().at(spots[3]->index()), SPOT_STATE::EMPTY) << "a reopened spot is not matched";
  EXPECT_FALSE(zone->IsSolved());
  EXPECT_EQ(queue->StockPointer, 2);
  EXPECT_EQ(queue->counterView->text(), "3/5");
  RunFrames(120);
  EXPECT_TRUE(failures.empty()) << "taken-back pieces never leave the zone";
}

TEST_F(Table, TheInputLockCounts) {
  Open(0);
  auto* lock = Resolve<Input::IInputLocker>();
  lock->RequestLock();
  lock->RequestLock();
  EXPECT_FALSE(sling->enabled());
  log.Clear();
  lock->RequestUnlock();
  EXPECT_FALSE(sling->enabled());
  EXPECT_TRUE(log.Contains("Lock Balance :: 1"));
  lock->RequestUnlock();
  EXPECT_TRUE(sling->enabled());
  lock->RequestUnlock();
  EXPECT_TRUE(log.Contains("Lock Balance :: -1"));
  lock->RequestLock();
  EXPECT_FALSE(sling->enabled()) << "a surplus unlock leaves no credit";

  // Locked: presses throw nothing, releases still reach the listeners.
  int ended = 0;
  sling->TouchEnded().Subscribe([&] { ++ended; });
  Throw();
  RunFrames(1);
  EXPECT_TRUE(sling->throwns().empty());
  EXPECT_EQ(ended, 1);
}

TEST_F(Table, APressThatSomeoneListensToThrowsNothing) {
  Open(0);
  int began = 0;
  sling->TouchBegan().Subscribe([&] { ++began; });
  Throw();
  EXPECT_EQ(began, 1);
  EXPECT_TRUE(sling->throwns().empty());
}

TEST_F(Table, TheNextTableReplacesEveryObjectOfTheLastOne) {
  Open(0);
  Aim(Spots()[0]);
  Throw();
  UntilCaught(Spots()[0]);
  BuildTable();
  RunFrames(2);
  size_t live = 0;
  for (int i = 0; i < scene().rootCount(); ++i) live += scene().GetRoot(i)->GetComponentsInChildren<IngredientHotSpot>(true).size();
  EXPECT_EQ(live, Spots().size()) << "the old spots went with their pieces";
  EXPECT_TRUE(sling->throwns().empty());
}

TEST_F(Table, ClosingATableSoundsAndBossLevelsOpenAndEndWithTheirOwn) {
  Open(3);  // an ordinary level before the first boss level
  SolveByHand();
  EXPECT_EQ(SoundsOver(150), (std::vector<const AudioClip*>{Clip(SOUND_TYPE::LEVEL_CLOSE), Clip(SOUND_TYPE::BOSS_LEVEL_OPEN)}));
  ASSERT_EQ(Resolve<ILevelOwner>()->CurrentLevel()->Semantic(), LEVEL_SEMANTIC::BOSS);
  float before = zone->turntable()->position().x;
  SolveByHand();
  RunFrames(2);
  DismissScreens();  // the score screen comes before a boss table leaves
  RunFrames(30);
  EXPECT_LT(zone->turntable()->position().x, before - 1) << "a boss table leaves to the left";
  EXPECT_EQ(SoundsOver(120), (std::vector<const AudioClip*>{Clip(SOUND_TYPE::WELL_DONE_VOICE)}));
  EXPECT_EQ(Resolve<ILevelOwner>()->CurrentLevel()->Semantic(), LEVEL_SEMANTIC::GENERIC);
}

// The switch is an app-wide value: the scene binds none that would hide it.
TEST_F(Table, TheHighlightSwitchIsTheAppWideOne) {
  Open(1);
  auto marked = [&] {
    int n = 0;
    for (auto* s : Spots()) n += s->animator->GetBool("active");
    return n;
  };
  EXPECT_GT(marked(), 0) << "on unless the data says otherwise";
  DiContainer& app = ProjectContext::Instance()->container();
  app.Unbind<bool>(FEATURE_OPTION_TYPE::HIGHLIGHT_ENABLED);
  app.Bind<bool>().WithId(FEATURE_OPTION_TYPE::HIGHLIGHT_ENABLED).FromInstance(false).AsSingle();
  Open(1);
  EXPECT_EQ(marked(), 0) << "switched off app-wide: the new table's spots stay unmarked";
}

// The slingshot listens to the queue before its first refill, so that reset reaches it.
TEST_F(Table, TheSlingshotHearsTheFirstQueueReset) {
  size_t listeners = 0;
  engine->RegisterScene(100, "probe", [&](Scene& s) {
    Scenes::BuildGameScene(s);
    auto* q = s.Find("IngredientQueue")->GetComponent<IngredientQueue>();
    q->OnQueueReset.Subscribe([&listeners, q] {
      if (!listeners) listeners = q->OnQueueReset.size();
    });
  });
  engine->LoadScene(100);
  EXPECT_EQ(listeners, 2u) << "this probe and the slingshot";
}

// The pack flow leaves the solver it listened to, even when another is bound by then.
TEST_F(Table, ThePackFlowLeavesTheSolverItListenedTo) {
  auto* first = Resolve<PizzaZone>();
  const size_t listening = first->PizzaDidFinishedWithSuccess().size() + first->PizzaDidFinishedWithFail().size();
  auto* second = NewObject("OtherZone")->AddComponent<PizzaZone>();
  container().Unbind<PizzaZone>();
  container().Bind<PizzaZone>().FromInstance(second).AsSingle();
  Destroy(scene().Find("[Pack Flow]"));
  RunFrames(1);
  EXPECT_EQ(first->PizzaDidFinishedWithSuccess().size() + first->PizzaDidFinishedWithFail().size(), listening - 2);
}

}  // namespace
}  // namespace QV
