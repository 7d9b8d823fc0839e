// The daily scene built from its real installers, with a stand-in controller that plays a
// real one-pizza level: solving it, running out of time, leaving and retrying.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/autoplay_bot.h"
#include "daily/daily_challenge.h"
#include "daily/daily_record_files.h"
#include "daily/daily_retry_screen.h"
#include "daily/daily_reward_screen.h"
#include "daily/i_daily_controller.h"
#include "gameplay/level_timer.h"
#include "gameplay/pizza_zone.h"
#include "level_design/i_pizza.h"
#include "level_design/level_tree_asset.h"
#include "level_design/table_asset.h"
#include "navigation/scene_type.h"
#include "platform/di/project_context.h"
#include "platform/di/scene_context.h"
#include "platform/engine/application.h"
#include "platform/engine/time.h"
#include "platform/engine/game_object.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/i_read_player_access.h"
#include "restoration/restoration_ui_screen.h"
#include "restoration/i_usage_facade.h"
#include "scenes/scenes.h"
#include "services/remote_config/daily_challenge_values.h"
#include "timing/i_stopwach_observable.h"
#include "support/fixture.h"
#include "support/run_events_recorder.h"

namespace QV {
namespace {

using Challenges::Daily::DailyChallenge;
using Challenges::Daily::DailyRetryScreen;
using Challenges::Daily::DailyRewardScreen;
using Challenges::Daily::IDailyController;

// Plays a real level; remembers what the scene asked of it.
class FakeDailyController : public IDailyController {
 public:
  // Loads the level with its solver once and keeps it for the whole test. Each load of the scene,
  // a retry included, gets the same level object.
  explicit FakeDailyController(const char* path) : level_(LevelDesign::LevelTreeAsset::Load(path)) {
    level_->LoadSolver();
    for (IPizza* pizza : level_->Table()->PizzaList()) ingredients_ += int(pizza->Ingredients().size());
  }
  int ActiveLevel() const override { return level_->Table()->LevelNumber(); }
  // The scene gets a bare pointer; the controller owns the level and has to outlive the scene.
  ILevelStructure* DailyLevel() const override { return level_.get(); }
  int ExpReward() const override { return ingredients_ * level_->Reward(); }
  // Rounds up in whole numbers: 1 to 10 ingredients give 1, 11 give 2.
  int SauseReward() const override { return (ingredients_ + 9) / 10; }
  int LevelDuration() const override { return duration; }
  const std::vector<std::pair<std::string, int>>& ings() const override { return ings_; }
  int Streak() const override { return streak; }
  bool IsAvailable() const override { return available; }
  IStopwachObservable* EventTimer() const override { return nullptr; }
  void PrepareLevel() override {}
  void Skip() override {}
  void LevelStarted() override { ++started; }
  // Counts the claim and extends the streak, as a paid reward would.
  void RewardClaimed() override { ++claimed, ++streak; }
  // Stands for the way out of the scene: notes whether the challenge was completed, makes it
  // unavailable only in that case, and loads the main scene at 30 frames per second.
  void Close(bool _participated) override {
    closes.push_back(_participated);
    available = !_participated;
    Application::SetTargetFrameRate(30);
    Engine::Current()->LoadScene(int(SCENE_TYPE::MAIN_SCENE));
  }

  // In seconds. A test changes it before Load(), so that the scene starts with the new limit.
  int duration = 60;
  int streak = 0, claimed = 0, started = 0;
  bool available = true;
  std::vector<bool> closes;

 private:
  std::shared_ptr<LevelDesign::LevelTreeAsset> level_;
  int ingredients_ = 0;
  std::vector<std::pair<std::string, int>> ings_;
};

// Builds the app-wide bindings, swaps in the controller above and loads the daily scene on top.
// Tests then step frames by hand, at 60 to the second.
class DailyScene : public Testing::EngineTest {
 public:
  using EngineTest::RunFrames;
  DailyScene() {
    PlayerPrefs::Open(dataDir.path());
    physics = std::make_unique<PhysicsWorld>(*engine);
    input = std::make_unique<InputSystem>(*engine);
    Scenes::RegisterAll(*engine);
    // Has to come before the rebinding below, which replaces bindings made here.
    Scenes::BuildAppWide();
    // The stand-in replaces the app-wide controller; the values bound over it (its rewards,
    // time limit, streak) then read the stand-in.
    DiContainer& app = ProjectContext::Instance()->container();
    app.Unbind<IDailyController>();
    app.Bind<IDailyController>().FromInstance(static_cast<IDailyController*>(&daily)).AsSingle();
    // Bound to a function that reads the field each time, so a test can take the video away while
    // the offer is on the screen.
    app.Unbind<IsRewardedReady>();
    app.Bind<IsRewardedReady>().FromInstance(IsRewardedReady([this] { return videoReady; })).AsSingle();
  }
  ~DailyScene() override {
    // The engine goes first: the bots living in it tap through the input, which therefore has to
    // outlive them.
    engine.reset();
    input.reset();
    physics.reset();
    PlayerPrefs::Close();
  }

  // Runs one frame after asking for the scene, so that a test finds it in place.
  void Load() {
    engine->LoadScene(int(SCENE_TYPE::DAILY_SCENE));
    RunFrames(1);
  }
  // Looked up anew on each call, since every scene load brings another container. Do not keep the
  // reference across a load.
  DiContainer& container() { return SceneContext::Find(scene())->container(); }
  int sceneNumber() { return scene().buildIndex(); }
  std::string TimerText() { return container().Resolve<Text>(LevelTimer::kLabelId)->text(); }
  template <class S>
  S* Screen() {
    // Null while the screen is not open, which is why the tests can use it as the condition of
    // their waiting loops.
    GameObject* go = scene().Find(S::kScreenId);
    return go ? go->GetComponent<S>() : nullptr;
  }
  // Presses and releases the middle of a named UI element, as a finger would.
  void Tap(const char* name) {
    // Press and release fall into separate frames, so the UI sees both states. A tap therefore
    // costs two frames of game time.
    input->PressObject(name);
    RunFrames(1);
    input->Release();
    RunFrames(1);
  }
  // The app-wide facade, through which a test plays the end of a video itself.
  IUsageFacade* Ads() { return ProjectContext::Instance()->container().Resolve<IUsageFacade>(RESTORATION_FACADE_ID::ADS); }

  FakeDailyController daily{"Levels/Level_01"};
  bool videoReady = true;
  Testing::RunEventsRecorder run;
  using Kind = RunEvents::Kind;
  using Events = std::vector<std::pair<Kind, std::string>>;
  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<InputSystem> input;
};

TEST_F(DailyScene, ASolvedLevelShowsTheRewardsAndTheirClaimPaysThemAndReturnsToTheMenu) {
  Load();
  ASSERT_EQ(sceneNumber(), int(SCENE_TYPE::DAILY_SCENE));
  EXPECT_EQ(TimerText(), "01:00");
  // The bot sits in the persistent scene, not in the daily one. With 0.0 it solves the table; with
  // 1.0, used further down, it fails it.
  engine->persistentScene().CreateObject("bot")->AddComponent<App::AutoplayBot>(0.0, 3u, [this](Vector2 w) { input->Tap(w); });
  // At most 3000 frames, which is 50 seconds. That is less than the level's 60, so time cannot run
  // out during the wait.
  for (int f = 0; f < 60 * 50 && !Screen<DailyRewardScreen>(); ++f) RunFrames(1);
  auto* reward = Screen<DailyRewardScreen>();
  ASSERT_NE(reward, nullptr) << "the bot solves a one-pizza table in well under a minute";
  EXPECT_EQ(reward->rewardText->text(), "+" + std::to_string(daily.ExpReward()) + " exp");
  EXPECT_EQ(reward->sauseText->text(), "x" + std::to_string(daily.SauseReward()));
  EXPECT_GT(container().Resolve<DailyChallenge>()->GainedScore(), 0) << "the level's points are counted";
  const std::string stopped = TimerText();
  // A second and a half: long enough for a running clock to show another value.
  RunFrames(90);
  EXPECT_EQ(TimerText(), stopped) << "the clock stands still behind the reward";
  EXPECT_TRUE(container().Resolve<LevelTimer>()->IsPaused());
  EXPECT_EQ(daily.claimed, 0) << "nothing is paid before the claim";

  // Both frames of the tap are needed: the claim pays, closes the challenge and loads the main
  // scene. The daily scene's container is gone afterwards.
  Tap("Claim");
  EXPECT_EQ(daily.claimed, 1);
  EXPECT_EQ(daily.closes, std::vector<bool>{true});
  EXPECT_EQ(run.events, (Events{{Kind::DailySolved, ""}}));
  EXPECT_EQ(sceneNumber(), int(SCENE_TYPE::MAIN_SCENE));
  EXPECT_EQ(Application::targetFrameRate(), 30);
}

TEST_F(DailyScene, TimeUpOffersARetryForTenSecondsThenLeavesWithTheChallengeStillAvailable) {
  daily.duration = 2;
  Load();
  EXPECT_EQ(TimerText(), "00:02");
  int frames = 0;
  // Gives up after four seconds, twice the time limit, so a clock that never ends fails the test
  // instead of hanging it.
  for (; frames < 4 * 60 && !Screen<DailyRetryScreen>(); ++frames) RunFrames(1);
  // Two seconds are 120 frames; the margin of two allows for where the first and last frames fall.
  EXPECT_NEAR(frames, 2 * 60, 2);
  EXPECT_EQ(TimerText(), "Time's UP!");
  auto* retry = Screen<DailyRetryScreen>();
  ASSERT_NE(retry, nullptr);
  EXPECT_FLOAT_EQ(retry->fillBar->fillAmount(), 1);
  // 300 of the offer's 600 frames, so half of the bar is left.
  RunFrames(5 * 60);
  EXPECT_NEAR(retry->fillBar->fillAmount(), 0.5f, 0.01f) << "the bar empties over the ten seconds";
  EXPECT_TRUE(daily.closes.empty());
  // One frame more than the other half, to get past the end of the offer.
  RunFrames(5 * 60 + 1);
  EXPECT_EQ(daily.closes, std::vector<bool>{false}) << "the offer ran out: the level is left, not completed";
  EXPECT_TRUE(daily.IsAvailable());
  EXPECT_EQ(daily.claimed, 0);
  EXPECT_TRUE(log.Contains("DAILY CHALLENGE :: HANDLING EXIT"));
  EXPECT_EQ(sceneNumber(), int(SCENE_TYPE::MAIN_SCENE));
  EXPECT_EQ(run.events, (Events{{Kind::DailyEnded, ""}}));
}

TEST_F(DailyScene, RetryScreenButtons) {
  // The decline button leaves at once; a video that does not pay out leaves; a paid video
  // reloads the level with the full time; with no video ready the offer runs out.
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and reach the fixture through their
    // argument.
    void (*act)(DailyScene&);
    int scene;
    // What Close() was called with. It stays empty for a paid retry, which reloads the scene
    // without closing the challenge.
    std::vector<bool> closes;
  };
  const Case cases[] = {
      {"decline", [](DailyScene& t) { t.Tap("Decline"); }, int(SCENE_TYPE::MAIN_SCENE), {false}},
      {"video closed", [](DailyScene& t) {
         // The press starts the video, the facade ends it unpaid, and one more frame lets the
         // change of scene happen.
         t.Tap("Retry");
         t.Ads()->CallCancel();
         t.RunFrames(1);
       },
       int(SCENE_TYPE::MAIN_SCENE), {false}},
      {"video paid", [](DailyScene& t) {
         t.Tap("Retry");
         t.Ads()->CallSuccess();
         t.RunFrames(1);
       },
       int(SCENE_TYPE::DAILY_SCENE), {}},
      {"no video ready", [](DailyScene& t) {
         // The press must leave the offer where it is. The wait then covers the full ten seconds
         // and five frames more: 605 in all.
         t.videoReady = false;
         t.Tap("Retry");
         EXPECT_NE(t.Screen<DailyRetryScreen>(), nullptr) << "the press asked for nothing";
         t.RunFrames(int(DailyRetryScreen::kOfferSeconds * 60) + 5);
         // Put back because the cases share one fixture.
         t.videoReady = true;
       },
       int(SCENE_TYPE::MAIN_SCENE), {false}},
  };
  daily.duration = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The records are cleared for each case, and Load() starts the daily scene anew even where the
    // previous case ended in it.
    daily.closes.clear();
    run.events.clear();
    Load();
    // 60 frames use up the one second and two more let the offer appear.
    RunFrames(62);
    ASSERT_NE(Screen<DailyRetryScreen>(), nullptr);
    c.act(*this);
    EXPECT_EQ(sceneNumber(), c.scene);
    EXPECT_EQ(daily.closes, c.closes);
    EXPECT_EQ(run.events, (Events{{Kind::DailyEnded, ""}})) << "a retry ends the attempt too";
    // Only the paid retry stays in the daily scene. Its clock must be back at the full second and
    // the offer must be gone.
    if (c.scene == int(SCENE_TYPE::DAILY_SCENE)) {
      EXPECT_TRUE(log.Contains("DAILY CHALLENGE :: RESTART"));
      EXPECT_EQ(TimerText(), "00:01") << "a retry starts the level again with the full time";
      EXPECT_EQ(Screen<DailyRetryScreen>(), nullptr);
    }
  }
}

TEST_F(DailyScene, AFailedTableContinuesWithASauceAndTheClockRunsOnFromWhereItStood) {
  // Exactly the one sauce the continuation costs, so the count has to end at 0. It is set before
  // the scene loads.
  ProjectContext::Instance()->container().Resolve<IReadWritePlayerAccess>()->SetSauses(1);
  Load();
  // A bot that always fires at a wrong moment fails the table with its first piece.
  GameObject* bot = engine->persistentScene().CreateObject("bot");
  bot->AddComponent<App::AutoplayBot>(1.0, 5u, [this](Vector2 w) { input->Tap(w); });
  using UI::Screens::RestorationUIScreen;
  // Twenty seconds at most, well within the 60 of the level: the screen that appears comes from
  // the failed table, not from the clock.
  for (int f = 0; f < 60 * 20 && !Screen<RestorationUIScreen>(); ++f) RunFrames(1);
  ASSERT_NE(Screen<RestorationUIScreen>(), nullptr);
  // Stopped here, or its taps would go on during the offer and in the continued level.
  bot->SetActive(false);
  const std::string stood = TimerText();
  // Two seconds, in which a running clock would change its text.
  RunFrames(120);
  EXPECT_EQ(TimerText(), stood) << "the clock stands still behind the offer";

  RunFrames(30);  // the offer's ticker is up
  Tap("Accept");
  EXPECT_EQ(Screen<RestorationUIScreen>(), nullptr);
  EXPECT_EQ(ProjectContext::Instance()->container().Resolve<IReadWritePlayerAccess>()->Sauses(), 0);
  EXPECT_EQ(scene().Find("Sauces")->GetComponentInChildren<Text>()->text(), "0") << "the HUD shows the sauce spent";
  EXPECT_FALSE(container().Resolve<LevelTimer>()->IsPaused());
  // 60 frames are one second of play. Adding that second back has to give the text from before the
  // offer; the texts show whole seconds, so the few frames of the tap hardly count.
  RunFrames(60);
  EXPECT_EQ(LevelTimer::FormatRemaining(container().Resolve<LevelTimer>()->remaining() + TimeSpan::FromSeconds(1)), stood)
      << "one second on from where it stood";
  // The attempt goes on: nothing was closed, and the only event is the continuation, with no end
  // of the daily.
  EXPECT_TRUE(daily.closes.empty());
  EXPECT_EQ(sceneNumber(), int(SCENE_TYPE::DAILY_SCENE));
  EXPECT_EQ(run.events, (Events{{Kind::Continue, "saver"}}));
}

TEST_F(DailyScene, LeavingFromTheRestorationScreenKeepsTheChallengeAvailable) {
  Load();
  engine->persistentScene().CreateObject("bot")->AddComponent<App::AutoplayBot>(1.0, 5u, [this](Vector2 w) { input->Tap(w); });
  for (int f = 0; f < 60 * 20 && !Screen<UI::Screens::RestorationUIScreen>(); ++f) RunFrames(1);
  ASSERT_NE(Screen<UI::Screens::RestorationUIScreen>(), nullptr);
  RunFrames(30);
  // Leaving counts as not completed: Close(false) keeps the challenge available, nothing is
  // claimed, and the attempt is reported as ended.
  Tap("ReturnHome");
  EXPECT_TRUE(log.Contains("DAILY CHALLENGE :: HANDLING EXIT"));
  EXPECT_EQ(daily.closes, std::vector<bool>{false});
  EXPECT_EQ(daily.claimed, 0);
  EXPECT_EQ(sceneNumber(), int(SCENE_TYPE::MAIN_SCENE));
  EXPECT_EQ(run.events, (Events{{Kind::DailyEnded, ""}}));
}

// The real app-wide controller, its period ending while the daily level is played. The
// scene plays, pays and completes the level it started with; the new period starts when
// the scene ends.
class DailyAcrossThePeriodsEnd : public Testing::EngineTest {
 public:
  static constexpr int32_t kStart = 1798200000;  // 2026-12-25 12:00:00 UTC
  // Static because the clock hook takes a plain function. Each fixture sets it back, since the
  // tests move it.
  static inline int32_t now = kStart;
  static std::chrono::system_clock::time_point Now() { return std::chrono::system_clock::time_point(std::chrono::seconds(now)); }

  DailyAcrossThePeriodsEnd() {
    now = kStart;
    // The clock and the saved file have to be in place before the app-wide controller comes up and
    // reads them.
    Time::SetUtcClock(&Now);
    // Level 2 is offered; its period ends two seconds after start-up.
    EXPECT_TRUE(WriteFileAtomic(std::filesystem::path(dataDir.path()) / "daily.dat",
                                Testing::DailyFile3(0, kStart + 2, false, 0, {2, 3})));
    PlayerPrefs::Open(dataDir.path());
    physics = std::make_unique<PhysicsWorld>(*engine);
    input = std::make_unique<InputSystem>(*engine);
    Scenes::RegisterAll(*engine);
  }
  ~DailyAcrossThePeriodsEnd() override {
    engine.reset();
    input.reset();
    physics.reset();
    PlayerPrefs::Close();
    // The hook outlives the fixture, so it is taken out for the tests that follow.
    Time::SetUtcClock(nullptr);
  }
  DiContainer& app() { return ProjectContext::Instance()->container(); }
  DiContainer& container() { return SceneContext::Find(scene())->container(); }
  // A file that cannot be read gives an empty list, which matches no record and so fails the
  // comparison.
  std::vector<uint8_t> file() {
    return ReadFile(std::filesystem::path(dataDir.path()) / "daily.dat").value_or(std::vector<uint8_t>{});
  }

  // Plays level 2 past its period's end, then claims it (solve) or leaves it.
  void PlayPastThePeriodsEnd(bool solve) {
    engine->LoadScene(int(SCENE_TYPE::DAILY_SCENE));
    RunFrames(1);
    ASSERT_EQ(scene().buildIndex(), int(SCENE_TYPE::DAILY_SCENE));
    auto* daily = app().Resolve<IDailyController>();
    // Belongs to the daily scene and is not to be used after the scene has ended, unlike the
    // controller and the player, which are app-wide.
    auto* owner = container().Resolve<ILevelOwner>();
    ASSERT_EQ(daily->ActiveLevel(), 2);
    ILevelStructure* played = owner->CurrentLevel();
    // Noted before the period ends: these are the amounts the claim has to pay, whatever level
    // comes next.
    const int exp = daily->ExpReward(), sause = daily->SauseReward();
    auto* player = app().Resolve<IReadWritePlayerAccess>();
    const int sauses = player->Sauses();
    const int period = app().Resolve<DailyChallengeValues>()->ChallengeResetTime;

    // The frame the period's stopwatch fires: after the controller heard it.
    int fired = 0;
    // The handler refers to local variables, so it has to be unsubscribed before this method
    // returns.
    daily->EventTimer()->SubscribeOnFire(this, [&](IStopwachObservable&) {
      ++fired;
      EXPECT_EQ(daily->ActiveLevel(), 2) << "still the level being played";
      EXPECT_EQ(daily->DailyLevel(), played);
      EXPECT_EQ(daily->ExpReward(), exp);
      EXPECT_TRUE(daily->IsAvailable());
    });
    int frames = 0;
    // The countdown runs on frames while the UTC clock stands still at kStart. The loop stops at
    // the frame of the fire, around the 120th.
    for (; frames < 4 * 60 && !fired; ++frames) RunFrames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(frames, 2 * 60, 5) << "two seconds of frames from the start";
    daily->EventTimer()->UnsubscribeOnFire(this);
    // One frame later the level is still the same, so the change was not merely put off to the
    // next frame.
    RunFrames(1);
    EXPECT_EQ(owner->CurrentLevel(), played);

    // Moves the clock away from the period's end. A new period counted from the fire would end at
    // kStart + 2 + period; one that starts with the scene's end gives kStart + 50 + period, and
    // the file tells the two apart.
    now = kStart + 50;
    if (solve) {
      GameObject* bot = engine->persistentScene().CreateObject("bot");
      bot->AddComponent<App::AutoplayBot>(0.0, 3u, [this](Vector2 w) { input->Tap(w); });
      DailyRewardScreen* reward = nullptr;
      for (int f = 0; f < 60 * 50 && !reward; ++f) {
        RunFrames(1);
        GameObject* go = scene().Find(DailyRewardScreen::kScreenId);
        reward = go ? go->GetComponent<DailyRewardScreen>() : nullptr;
      }
      ASSERT_NE(reward, nullptr);
      EXPECT_EQ(reward->rewardText->text(), "+" + std::to_string(exp) + " exp") << "the level played pays";
      EXPECT_EQ(reward->sauseText->text(), "x" + std::to_string(sause));
      input->PressObject("Claim");
      RunFrames(1);
      input->Release();
      RunFrames(1);
      // The bot is not part of the daily scene, so it is switched off by hand once the main scene
      // is there.
      bot->SetActive(false);
      EXPECT_EQ(player->Sauses(), sauses + sause);
    } else {
      // The other way out: the level is left unsolved, so no sauces may be added.
      owner->ExitLevel();
      RunFrames(1);
      EXPECT_EQ(player->Sauses(), sauses);
    }
    ASSERT_EQ(scene().buildIndex(), int(SCENE_TYPE::MAIN_SCENE));
    // Claimed: level 2 was completed and level 3 comes with the new period; left: the new
    // period moves on to level 3 too. Either way it starts now, when the scene ended.
    EXPECT_EQ(daily->ActiveLevel(), 3);
    EXPECT_TRUE(daily->IsAvailable());
    EXPECT_EQ(daily->Streak(), solve ? 1 : 0);
    // Compares the whole file. Index 1 is level 3 in the pool of 2 and 3, and participated is
    // false because the new period has not been played. The streak is 1 after a claim and 0 after
    // leaving.
    EXPECT_EQ(file(), Testing::DailyFile3(1, kStart + 50 + period, false, solve ? 1 : 0, {2, 3}));
  }

  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<InputSystem> input;
};

TEST_F(DailyAcrossThePeriodsEnd, ASolvedLevelPaysAndCompletesTheLevelPlayedAndTheNewPeriodStartsAtTheClaim) {
  PlayPastThePeriodsEnd(true);
}

TEST_F(DailyAcrossThePeriodsEnd, ALeftLevelMovesOnToTheNextOnceTheSceneEnds) { PlayPastThePeriodsEnd(false); }

}  // namespace
}  // namespace QV
