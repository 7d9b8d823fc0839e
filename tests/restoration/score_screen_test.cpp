// The score screen in the real game scene: the count, the bonus offer and its video, the
// finish and the one grant, whichever way the screen ends.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/hot_spot_placer.h"
#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/pizza_zone.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/final_level_score_event.h"
#include "progress/player_data.h"
#include "progress/score_container.h"
#include "restoration/i_usage_facade.h"
#include "restoration/score_screen.h"
#include "support/table_scene_fixture.h"
#include "ui/screens/ui_screen_installer.h"

namespace QV {
namespace {

using UI::Screens::OpenScreenDelegate;
using UI::Screens::ScoreScreen;

// The rewarded channel, answered by the test.
class FakeAdsFacade final : public IUsageFacade {
 public:
  const std::string& Key() const override { return key_; }
  Event<IUsageFacade*>& Success() override { return success_; }
  Event<>& Cancel() override { return cancel_; }
  // Neither call empties a list itself; only Clear does. The screen is therefore responsible for
  // leaving no handler behind.
  void CallCancel() override { cancel_.Raise(); }
  void CallSuccess() override { success_.Raise(this); }
  void Clear() override {
    success_.Clear();
    cancel_.Clear();
  }
  // Both lists together, so 0 proves that the closed screen has let go of success and cancel
  // alike.
  size_t listeners() const { return success_.size() + cancel_.size(); }

 private:
  std::string key_ = "rewarded";
  Event<IUsageFacade*> success_;
  Event<> cancel_;
};

struct ScoreScreenTest : Testing::TableSceneTest {
  ScoreScreenTest() {
    record = Resolve<PlayerData>();
    DiContainer& c = container();
    c.Bind<IUsageFacade>().WithId(RESTORATION_FACADE_ID::ADS).FromInstance(&ads).AsSingle();
    c.Bind<ShowRewardedVideo>().FromInstance(ShowRewardedVideo([this] { ++videos; })).AsSingle();
    c.Bind<IsRewardedReady>().FromInstance(IsRewardedReady([this] { return videoReady; })).AsSingle();
  }
  // A screen still open leaves the facade as the scene goes: the scene first.
  ~ScoreScreenTest() override { engine.reset(); }
  // The offer stands this long (0: the table was not solved).
  void OfferFor(float seconds) {
    container().Unbind<float>(States::STATE_FIELDS::SCORE_BONUS_TIMER);
    container().Bind<float>().WithId(States::STATE_FIELDS::SCORE_BONUS_TIMER).FromInstance(seconds).AsSingle();
  }
  // Opens the screen on a level score of `levelScore`; grants count from here.
  ScoreScreen* Open(int levelScore) {
    auto* score = Resolve<States::ScoreContainer>();
    score->Reset();
    score->OnScoreGained({0, 0, 0}, levelScore);
    before = record->CurrentScore();
    auto* screen = dynamic_cast<ScoreScreen*>((*container().Resolve<OpenScreenDelegate>())(ScoreScreen::kScreenId));
    alive = HandleOf(screen);
    return screen;
  }
  int Granted() { return record->CurrentScore() - before; }
  // Frames until the screen has gone (at most `limit`).
  int FramesUntilGone(int limit) {
    int n = 0;
    while (alive && n < limit) RunFrames(1), ++n;
    return n;
  }
  void Tap(const char* name) {
    input->PressObject(name);
    RunFrames(1);
    input->Release();
    RunFrames(1);
  }

  PlayerData* record = nullptr;
  FakeAdsFacade ads;
  int videos = 0;
  bool videoReady = true;
  int before = 0;
  Handle<ScoreScreen> alive;
};

// OfferFor is not called, so the scene's own timer applies, and it is 0 because the table was not
// solved.
TEST_F(ScoreScreenTest, WithoutAnOfferItCountsFliesAndClosesAfterTwoAndAHalfSeconds) {
  ScoreScreen* screen = Open(7);
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->bonusedScoreLabel->text(), "14") << "twice the score";
  EXPECT_TRUE(screen->offerCancelled()) << "withdrawn as the screen opens";
  EXPECT_FALSE(screen->yesButton->gameObject()->activeSelf());
  EXPECT_FALSE(screen->offerDurationSlider->gameObject()->activeSelf());
  EXPECT_EQ(screen->offerDurationSlider->normalizedValue(), 0);

  RunFrames(30);
  const int halfway = std::stoi(screen->gainedScoreLabel->text());
  EXPECT_TRUE(halfway > 0 && halfway < 7) << halfway;
  // 65 frames in all, just past the one second count, so the label is full but the flight has only
  // begun.
  RunFrames(35);
  EXPECT_TRUE(screen->counterDone());
  EXPECT_EQ(screen->gainedScoreLabel->text(), "7");
  EXPECT_EQ(Granted(), 0) << "granted when the score has flown";

  // Adds the 65 frames already run. The expected total is 60 + 60 + 30 = 150.
  const int gone = 65 + FramesUntilGone(600);
  EXPECT_NEAR(gone, 150, 6) << "1 s count, 1 s flight, 0.5 s pause";
  EXPECT_EQ(Granted(), 7) << "once";
  EXPECT_EQ(Resolve<States::ScoreContainer>()->LevelScore(), 0);
  EXPECT_EQ(ads.listeners(), 0u);
}

// The payout arrives while the screen is open, so the score is doubled before the flight and 14 is
// granted in one go, not 7 and then 7 more.
TEST_F(ScoreScreenTest, APaidVideoDoublesTheScoreAndGrantsItOnce) {
  OfferFor(5);
  ScoreScreen* screen = Open(7);
  ASSERT_TRUE(screen);
  RunFrames(30);
  EXPECT_TRUE(screen->yesButton->gameObject()->activeSelf());
  const float left = screen->offerDurationSlider->normalizedValue();
  // Half a second of the 5 has passed, which leaves about 0.9 of the slider.
  EXPECT_TRUE(left > 0.85f && left < 0.95f) << left;

  Tap("Yes");
  EXPECT_EQ(videos, 1);
  EXPECT_EQ(screen->gainedScoreLabel->text(), "7") << "the full count at once";
  ads.CallSuccess();
  EXPECT_TRUE(log.Contains("Bonus :: rewarded"));
  EXPECT_EQ(screen->score(), 14);
  EXPECT_FALSE(screen->yesButton->gameObject()->activeSelf());
  // Slightly over a second, the time the label needs to count on from 7 to 14.
  RunFrames(62);
  EXPECT_EQ(screen->gainedScoreLabel->text(), "14");
  FramesUntilGone(600);
  EXPECT_FALSE(alive);
  EXPECT_EQ(Granted(), 14) << "the bonus, once";
}

// An accepted offer always ends: whatever the video does, the plain score is granted.
TEST_F(ScoreScreenTest, AnAcceptedVideoThatDoesNotPayOutFinishesWithThePlainScore) {
  // With cancel set, the answer comes after answerFrames; without it, no answer ever comes and the
  // screen has to give up by itself.
  struct Case { const char* what; bool cancel; int answerFrames; };
  for (Case c : {Case{"cancelled", true, 90}, Case{"cancel ignored", false, 0}}) {
    SCOPED_TRACE(c.what);
    OfferFor(5);
    ScoreScreen* screen = Open(7);
    ASSERT_TRUE(screen);
    RunFrames(20);
    screen->AcceptOffer();
    RunFrames(c.answerFrames);
    if (c.cancel) ads.CallCancel();
    // The 3 seconds on top leave room for the flight and the pause, 1.5 seconds together, after
    // the longest wait for an answer.
    const int limit = int((ScoreScreen::kVideoAnswerSeconds + 3) * 60);
    const int frames = FramesUntilGone(limit);
    EXPECT_FALSE(alive);
    // Counted from the cancel: 60 frames of flight and 30 of pause. The score count was over long
    // before.
    if (c.cancel) EXPECT_NEAR(frames, 90, 6) << "the flight and the pause";
    else EXPECT_GE(frames, ScoreScreen::kVideoAnswerSeconds * 60) << "the video had its time";
    EXPECT_EQ(Granted(), 7);
    EXPECT_EQ(ads.listeners(), 0u);
  }
}

// No video loaded: the yes button takes no presses, and the offer lapses as if refused.
TEST_F(ScoreScreenTest, WithoutAVideoReadyTheOfferCannotBeTakenAndLapses) {
  videoReady = false;
  OfferFor(2);
  ScoreScreen* screen = Open(7);
  ASSERT_TRUE(screen);
  RunFrames(20);
  EXPECT_FALSE(screen->yesButton->interactable());
  Tap("Yes");
  // Goes past the button, so AcceptOffer itself has to refuse while no video is ready.
  screen->AcceptOffer();
  EXPECT_EQ(videos, 0);
  videoReady = true;  // one loads while the offer stands
  // One frame is enough because the button follows the video's readiness while the offer stands.
  RunFrames(1);
  EXPECT_TRUE(screen->yesButton->interactable());
  videoReady = false;
  const int frames = FramesUntilGone(600);
  // 20 frames, 2 for the tap and 1 more were run before the count began. The total should be near
  // 120 + 60 + 30 = 210, so the refused attempts neither shorten nor extend the offer.
  EXPECT_NEAR(20 + 3 + frames, 2 * 60 + 60 + 30, 6) << "the offer's 2 s, the flight, the pause";
  EXPECT_EQ(Granted(), 7);
}

// Set before the app-wide container reads its remote values, so the whole run is one kind
// of build.
struct BuildKind {
  explicit BuildKind(bool dev) { Application::SetDebugBuild(dev); }
  ~BuildKind() { Application::SetDebugBuild(false); }
};

struct RemoteOffer : BuildKind, ScoreScreenTest, ::testing::WithParamInterface<bool> {
  RemoteOffer() : BuildKind(GetParam()) {}
};

// After a solved table the offer stands for the active remote "score_bonus_timer": 5 s in
// the shipped values, 8 s in the development ones.
TEST_P(RemoteOffer, AfterASolvedTableTheOfferLastsTheRemoteBonusTime) {
  const float seconds = GetParam() ? 8.0f : 5.0f;
  PlayLevel("LevelPacks/LevelPack_01", 0);
  RunFrames(70);  // slid in
  auto* zone = Resolve<PizzaZone>();
  zone->StopProcess();
  for (auto* spot : Resolve<HotSpotPlacer>()->Pool()) zone->SpotChangedState(spot->index(), 0, SPOT_STATE::MATCHED);
  ASSERT_TRUE(zone->IsSolved());
  ScoreScreen* screen = Open(7);
  ASSERT_TRUE(screen);
  EXPECT_FLOAT_EQ(screen->duration, seconds);
  int frames = 0;
  while (!screen->offerCancelled() && frames < 20 * 60) RunFrames(1), ++frames;
  EXPECT_NEAR(frames, seconds * 60, 2) << "the offer lapses when its time is up";
}

INSTANTIATE_TEST_SUITE_P(Builds, RemoteOffer, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Development" : "Shipped"; });

// Closes after 20 frames, with the count still running. The full 9 is granted all the same, not
// the number on the label.
TEST_F(ScoreScreenTest, ClosingEarlyGrantsOnceAndClearsTheLevelScore) {
  OfferFor(5);
  ScoreScreen* screen = Open(9);
  ASSERT_TRUE(screen);
  RunFrames(20);
  Tap("Close");
  RunFrames(1);
  EXPECT_FALSE(alive);
  EXPECT_EQ(Granted(), 9);
  EXPECT_EQ(Resolve<States::ScoreContainer>()->LevelScore(), 0);
  EXPECT_EQ(ads.listeners(), 0u);
  ads.CallSuccess();  // a late answer reaches nobody
  EXPECT_EQ(Granted(), 9);
}

}  // namespace
}  // namespace QV
