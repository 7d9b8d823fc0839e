// The score system of a level scene: counting across tables, the records handed to end
// screens, the bonus values, and the pop-ups at scored spots.
#include <gtest/gtest.h>

#include "gameplay/i_pizza_solver.h"
#include "gameplay/spot_types.h"
#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "platform/render/text_mesh.h"
#include "progress/final_level_score_event.h"
#include "progress/popup_text_drawer.h"
#include "progress/score_system_installer.h"
#include "services/remote_config/ads_config.h"
#include "support/fixture.h"

namespace QV {
namespace {

using namespace States;

// The tests vary only the solved flag, which decides whether the bonus time is offered. The events
// exist because the interface returns them by reference.
struct FakeSolver : IPizzaSolver {
  Event<IPizzaSolver*> success;
  Event<int, IPizzaSolver*> fail;
  bool solved = false;
  Event<IPizzaSolver*>& PizzaDidFinishedWithSuccess() override { return success; }
  Event<int, IPizzaSolver*>& PizzaDidFinishedWithFail() override { return fail; }
  bool IsSolved() const override { return solved; }
  void ForceBreak() override {}
  void StopProcess() override {}
};

struct Drawn : IPopupTextDrawer {
  std::vector<std::pair<Vector3, std::string>> calls;
  void Draw(Vector3 p, const std::string& m) override { calls.push_back({p, m}); }
};

// The solver, the drawer and the reward receiver are bound before the installer runs and the
// container starts. Each reward handed to the receiver is collected in passedOn, in order.
struct ScoreTest : Testing::EngineTest {
  ScoreTest() {
    c.Bind<IPizzaSolver>().FromInstance(static_cast<IPizzaSolver*>(&solver));
    c.Bind<IPopupTextDrawer>().FromInstance(static_cast<IPopupTextDrawer*>(&drawn));
    c.Bind<AddPlayerScoreReward>().FromInstance(AddPlayerScoreReward([this](int r) { passedOn.push_back(r); }));
    c.Install(*NewObject("installer")->AddComponent<ScoreSystemInstaller>());
    c.Start();
    score = c.Resolve<ScoreContainer>();
  }
  // What a hot spot does when matched: every SpotScored listener, in binding order.
  void Scored(Vector3 at, int reward) {
    for (auto& d : c.Get<std::vector<SpotScored>>()) d(at, reward);
  }
  FakeSolver solver;
  Drawn drawn;
  std::vector<int> passedOn;
  DiContainer c;
  ScoreContainer* score = nullptr;
};

TEST_F(ScoreTest, CountsForTheSceneAndForTheLevelRunAcrossTables) {
  Scored({1, 2, 0}, 5);
  Scored({0, 0, 0}, 5);
  EXPECT_EQ(score->SessionScore(), 10);
  EXPECT_EQ(score->LevelScore(), 10);
  // Injecting the live score container a second time must not reset its counts: 10 from before
  // plus the next 8 gives 18.
  c.Inject(score);  // the stage transition after a table: only the drawer is set again
  Scored({0, 0, 0}, 8);
  EXPECT_EQ(c.Get<int>(PLAYER_PROPERTIES::LEVEL_SCORE), 18) << "tables without a score screen keep adding up";

  // Requesting the event captures the level score at that moment, 18.
  FinalLevelScoreEvent ending = c.Get<FinalLevelScoreEvent>();
  EXPECT_EQ(ending.GainedScore, 18);
  Scored({0, 0, 0}, 2);
  // Clear empties the running level score, including the 2 gained after the capture, but not the
  // session score, which stays at 18 + 2 = 20.
  ending.Clear();
  EXPECT_EQ(ending.GainedScore, 18) << "the captured score stays";
  EXPECT_EQ(c.Get<int>(PLAYER_PROPERTIES::LEVEL_SCORE), 0);
  EXPECT_EQ(c.Get<int>(PLAYER_PROPERTIES::SESSION_SCORE), 20);
  Scored({0, 0, 0}, 6);
  EXPECT_EQ(score->LevelScore(), 6);
  // A new request captures afresh: only the 6 gained since Clear.
  EXPECT_EQ(c.Get<FinalLevelScoreEvent>().GainedScore, 6);
  EXPECT_EQ(passedOn, (std::vector<int>{5, 5, 8, 2, 6}));
}

TEST_F(ScoreTest, EveryGainIsPassedOnAndShownEvenZero) {
  // A reward of zero is not filtered out: it reaches the receiver and is drawn with its plus sign.
  Scored({1.5f, -2, 0}, 0);
  EXPECT_EQ(passedOn, std::vector<int>{0});
  ASSERT_EQ(drawn.calls.size(), 1u);
  EXPECT_EQ(drawn.calls[0].first, (Vector3{1.5f, -2, 0}));
  EXPECT_EQ(drawn.calls[0].second, "+0");
  Scored({0, 0, 0}, 12);
  EXPECT_EQ(drawn.calls.back().second, "+12");
  EXPECT_EQ(c.Get<std::vector<SpotScored>>().size(), 1u) << "one delegate shared by every spot";
}

TEST_F(ScoreTest, TheBonusOfferLastsTheRemoteBonusTimeOnlyAfterASolvedTable) {
  AdsConfig remote;
  remote.ScoreBonusTimer = 8;
  // The config is bound after the container has started, yet its 8 seconds are used, because the
  // timer is worked out at each request. It reads 0 until the solver reports a solved table, while
  // the multiplier is 2 in either case.
  c.Bind<AdsConfig>().FromInstance(remote);
  EXPECT_EQ(c.Get<ScoreBonus>().Multiplier, 2.0f);
  EXPECT_EQ(c.Get<float>(STATE_FIELDS::SCORE_BONUS_TIMER), 0.0f);
  solver.solved = true;
  EXPECT_EQ(c.Get<float>(STATE_FIELDS::SCORE_BONUS_TIMER), 8.0f);
}

TEST_F(ScoreTest, WithoutAReceiverTheGainsStayInTheScene) {
  // This container has no solver, drawer or reward receiver, so scoring has to work with all three
  // absent and still count the 4.
  DiContainer bare;
  bare.Install(*NewObject("bare")->AddComponent<ScoreSystemInstaller>());
  bare.Start();
  for (auto& d : bare.Get<std::vector<SpotScored>>()) d({0, 0, 0}, 4);
  EXPECT_EQ(bare.Resolve<ScoreContainer>()->SessionScore(), 4);
}

struct PopupTest : Testing::EngineTest {
  PopupTest() {
    drawer = NewObject("drawer")->AddComponent<LevelDesign::PopupTextDrawer>();
    drawer->popupTemplate = Template{"Popup", [](GameObject& root) { root.AddComponent<TextMesh>(); }};
  }
  // A destroyed object can still be listed among the scene's roots, so those with a pending
  // destroy are left out and a popup counts as gone as soon as its removal is requested.
  std::vector<TextMesh*> Popups() {
    std::vector<TextMesh*> out;
    for (int i = 0; i < scene().rootCount(); ++i)
      if (auto* t = scene().GetRoot(i)->GetComponent<TextMesh>(); t && !scene().GetRoot(i)->destroyPending()) out.push_back(t);
    return out;
  }
  LevelDesign::PopupTextDrawer* drawer;
};

TEST_F(PopupTest, GrowsAtTheSpotInAQuarterSecondThenGoes) {
  drawer->Draw({1, 2, 0}, "+5");
  auto popups = Popups();
  ASSERT_EQ(popups.size(), 1u);
  // This reference belongs to the first popup and is last read before that popup is expected to
  // go.
  Transform& t = popups[0]->gameObject()->transform();
  EXPECT_EQ(t.position(), (Vector3{1, 2, 0}));
  EXPECT_EQ(popups[0]->text(), "+5");
  EXPECT_EQ(t.localScale(), (Vector3{0, 0, 0}));
  // At 60 frames a second a quarter second is 15 frames. The scale is read after 3 frames and
  // again after 12, both while the popup is still growing.
  RunFrames(3);
  float early = t.localScale().x;
  EXPECT_GT(early, 0.0f);
  drawer->Draw({-1, 0, 0}, "+7");  // a second, independent one
  RunFrames(9);
  EXPECT_GT(t.localScale().x, early);
  EXPECT_GT(t.localScale().x, 0.6f) << "it eases towards full size";
  EXPECT_LT(t.localScale().x, 1.0f);
  // The first popup is now 18 frames old and past its 15, while the second, drawn 3 frames later,
  // is at 15 and still present. Four more frames bring it to 19, and it is gone too.
  RunFrames(6);
  ASSERT_EQ(Popups().size(), 1u) << "the first is gone soon after its quarter second";
  EXPECT_EQ(Popups()[0]->text(), "+7");
  RunFrames(4);
  EXPECT_TRUE(Popups().empty());
}

}  // namespace
}  // namespace QV
